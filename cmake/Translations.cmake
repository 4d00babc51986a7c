# Translation catalogues: each .ts source is compiled by lrelease into a .qm
# file in the build's stage tree (lib/locale) and installed beside it.
find_program(SUITE_LRELEASE NAMES lrelease lrelease-qt6
  HINTS /usr/lib/qt6/bin /usr/lib/qt6/libexec ${Qt6_DIR}/../../../qt6/bin REQUIRED)

# suite_add_catalogues(<target> <ts files...>): builds the catalogues as part
# of <target>.
function(suite_add_catalogues target)
  set(outputs)
  foreach(ts IN LISTS ARGN)
    get_filename_component(abs ${ts} ABSOLUTE)
    get_filename_component(base ${ts} NAME_WE)
    set(qm ${SUITE_STAGE_DIR}/lib/locale/${base}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${SUITE_LRELEASE} -silent ${abs} -qm ${qm}
      DEPENDS ${abs} VERBATIM)
    list(APPEND outputs ${qm})
    install(FILES ${qm} DESTINATION lib/locale)
  endforeach()
  add_custom_target(${target}_catalogues DEPENDS ${outputs})
  add_dependencies(${target} ${target}_catalogues)
endfunction()
