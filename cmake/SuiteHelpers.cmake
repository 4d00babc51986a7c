# Build helpers of the suite.
#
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

# suite_folder_sources(<var> <dir>): the folder's *.cpp files plus the C++
# sources generated from its bison grammars (*.y) and flex scanners (*.l).
# A grammar foo.y gives foo.tab.cpp/foo.tab.hpp and a scanner foo.l gives
# foo.lex.cpp in the build folder, which is added to the include path by
# the caller with target_include_directories(... ${CMAKE_CURRENT_BINARY_DIR}).
function(suite_folder_sources var dir)
  file(GLOB cpp CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB grammars CONFIGURE_DEPENDS ${dir}/*.y)
  file(GLOB scanners CONFIGURE_DEPENDS ${dir}/*.l)
  set(out ${cpp})
  foreach(y IN LISTS grammars)
    get_filename_component(base ${y} NAME_WE)
    bison_target(${base}_parser ${y} ${CMAKE_CURRENT_BINARY_DIR}/${base}.tab.cpp
                 DEFINES_FILE ${CMAKE_CURRENT_BINARY_DIR}/${base}.tab.hpp)
    list(APPEND out ${BISON_${base}_parser_OUTPUTS})
  endforeach()
  foreach(l IN LISTS scanners)
    get_filename_component(base ${l} NAME_WE)
    flex_target(${base}_scanner ${l} ${CMAKE_CURRENT_BINARY_DIR}/${base}.lex.cpp)
    list(APPEND out ${FLEX_${base}_scanner_OUTPUTS})
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# suite_subfolder_sources(<var> <dir> <folders...>): suite_folder_sources
# over each named sub-folder of <dir> ("." for <dir> itself), the files in
# the order of their names whatever their folder, the generated ones last:
# the order the objects are linked in, as when the sources shared one folder.
function(suite_subfolder_sources var dir)
  set(keyed "")
  foreach(folder IN LISTS ARGN)
    if(folder STREQUAL ".")
      suite_folder_sources(folder_sources ${dir})
    else()
      suite_folder_sources(folder_sources ${dir}/${folder})
    endif()
    foreach(source IN LISTS folder_sources)
      get_filename_component(name ${source} NAME)
      if(source MATCHES "^${CMAKE_CURRENT_BINARY_DIR}/")
        set(name "~${name}")
      endif()
      list(APPEND keyed "${name}|${source}")
    endforeach()
  endforeach()
  list(SORT keyed)
  list(TRANSFORM keyed REPLACE "^[^|]*\\|" "" OUTPUT_VARIABLE out)
  set(${var} ${out} PARENT_SCOPE)
endfunction()
