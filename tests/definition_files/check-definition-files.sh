#!/usr/bin/env bash
# The definition files of examples/defs/ over the system headers, in the four
# programs that read them: velkan_cpp, velkan (-STD_DEFINE=FILE) and
# ut_compile, C++ and -C (-def FILE).
#
#   tests/definition_files/check-definition-files.sh CHECK STAGE_DIR TESTS_BIN_DIR WORK_DIR
#
# CHECK is one of
#   glibc   each header the suite's tests name, read alone through an interface
#           file with examples/defs/gcc_x86_64.h (and once with its former
#           name, examples/velkan_c/gcc_x86_64_defs.h): no message but the
#           start and end lines, status 0
#   avr     avr-libc's headers with examples/defs/avr_atmega328p.h the same
#           way, and the widths the file gives <stdint.h>'s types, pinned on
#           both sides by the unit-test library's range check of INIT values
#   limits  ULONG_MAX, INT_MAX and LONG_MAX of <limits.h> in the values of a
#           scenario script and of a unit-test script: the drivers and test
#           programs are built with tests/runtime and run, their verdicts read
# Ends with 0 when every case holds, 1 otherwise (each failure reported),
# 77 when the headers are not installed.
set -uo pipefail
check=$1 stage=$(cd "$2" && pwd) testsbin=$(cd "$3" && pwd) work=$4
src=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work" && mkdir -p "$work/lib" || exit 2
work=$(cd "$work" && pwd)
cd "$work" || exit 2
export RAREZIZED="$stage" XVLTGT="$work"
# ut_compile takes the run-time header TP.h from $XVLTGT/lib.
ln -s "$src/tests/runtime/TP.h" "$src/tests/runtime/tp_c.h" lib/ || exit 2
velkan_cpp="$stage/bin/velkan_cpp" velkan="$stage/bin/velkan" ut_compile="$testsbin/ut_compile"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The lines every run of velkan_cpp and velkan prints; ut_compile prints the
# last one only.
quiet_lines='^Veldra-I-(STARTEXEC|COPYRIGHT),|^Veldra-I-ENDNOENWR,'

# read_header DEFS HEADER INCLUDE_DIR...: the four programs read an interface
# file holding "#include <HEADER>" with the definition file DEFS.
read_header() {
    local defs=$1 header=$2 dir status extra
    shift 2
    local incl= iargs=()
    for dir in "$@"; do
        incl=${incl:+$incl,}$dir
        iargs+=(-I "$dir")
    done
    rm -rf run && mkdir run || exit 2
    printf '#include <%s>\nint add(int a, int b);\n' "$header" >run/sut.h
    printf 'extern int status;\n' >run/status.h
    printf '%s\n' 'HEADER "headers","1.0","a system header"' '#int status;' 'SCENARIO first' \
        'CALL add (1, 2) @ 3 @ status' 'END SCENARIO' >run/s.pts
    printf '%s\n' '##include "sut.h"' '##include "status.h"' 'HEADER headers, 1.0, , nominal' BEGIN \
        'SERVICE add' 'TEST sum' 'FAMILY nominal' ELEMENT 'VAR status, INIT=0, EV=3' '#status = add(1, 2);' \
        'END ELEMENT' 'END TEST' 'END SERVICE' >run/u.ptu
    for program in velkan_cpp velkan; do
        (cd run && "${!program}" s.pts sut.h drv "-INCL=$incl" "-STD_DEFINE=$defs" >out.txt 2>err.txt)
        status=$?
        extra=$(grep -Ev "$quiet_lines" run/err.txt)
        [ "$status" = 0 ] && [ -z "$extra" ] ||
            fail "$program, $header with $(basename "$defs"): status $status"$'\n'"$extra"
    done
    for build in "" -C; do
        (cd run && "$ut_compile" u.ptu prog $build "${iargs[@]}" -def "$defs" >out.txt 2>err.txt)
        status=$?
        extra=$(grep -Ev "$quiet_lines" run/err.txt)
        [ "$status" = 0 ] && [ -z "$extra" ] ||
            fail "ut_compile ${build:-(C++)}, $header with $(basename "$defs"): status $status"$'\n'"$extra"
    done
}

gcc_include=$(gcc -print-file-name=include 2>/dev/null)
case $check in
glibc)
    [ -f "$gcc_include/stddef.h" ] && [ -d /usr/include/x86_64-linux-gnu ] ||
        { echo "no gcc include folder or glibc headers"; exit 77; }
    for header in stdio.h stdlib.h string.h stdint.h limits.h signal.h time.h; do
        read_header "$src/examples/defs/gcc_x86_64.h" "$header" \
            "$gcc_include" /usr/include/x86_64-linux-gnu /usr/include
    done
    # The former name of the file reads the same definitions (stdlib.h
    # reaches gcc's wchar_t typedef, limits.h the limit macros).
    for header in stdlib.h limits.h; do
        read_header "$src/examples/velkan_c/gcc_x86_64_defs.h" "$header" \
            "$gcc_include" /usr/include/x86_64-linux-gnu /usr/include
    done
    ;;
avr)
    avr=${AVR_LIBC_INCLUDE:-/usr/lib/avr/include}
    [ -f "$avr/avr/io.h" ] ||
        { echo "avr-libc not installed (AVR_LIBC_INCLUDE names an unpacked include folder)"; exit 77; }
    # avr-gcc's own headers (stddef.h, limits.h) when it is installed, else
    # the host gcc's, which take the same predefined macros.
    if avr_include=$(avr-gcc -print-file-name=include 2>/dev/null) && [ -f "$avr_include/stddef.h" ]; then
        compiler_dirs=("$avr_include" "$(avr-gcc -print-file-name=include-fixed)")
    else
        compiler_dirs=("$gcc_include")
    fi
    defs="$src/examples/defs/avr_atmega328p.h"
    for header in stdint.h avr/io.h string.h stdlib.h avr/interrupt.h avr/pgmspace.h limits.h; do
        read_header "$defs" "$header" "$avr" "${compiler_dirs[@]}"
    done
    # The widths: the last value of each type is taken, the next one refused
    # (INIOUTRAN), in both builds.
    iargs=(-I "$avr")
    for dir in "${compiler_dirs[@]}"; do iargs+=(-I "$dir"); done
    for row in "int8_t 127 0" "int8_t 128 1" "int8_t -128 0" "int8_t -129 1" "uint8_t 255 0" "uint8_t 256 1" \
               "int16_t 32767 0" "int16_t 32768 1" "uint16_t 65535 0" "uint16_t 65536 1" "int 32767 0" \
               "int 32768 1" "int32_t 2147483647 0" "int32_t 2147483648 1"; do
        read -r type value refused <<<"$row"
        rm -rf run && mkdir run || exit 2
        printf '#include <stdint.h>\nextern %s x;\n' "$type" >run/sut.h
        printf '%s\n' '##include "sut.h"' 'HEADER widths, 1.0, , nominal' BEGIN 'SERVICE x' 'TEST width' \
            'FAMILY nominal' ELEMENT "VAR x, INIT=$value, EV=$value" 'END ELEMENT' 'END TEST' 'END SERVICE' \
            >run/u.ptu
        for build in "" -C; do
            (cd run && "$ut_compile" u.ptu prog $build "${iargs[@]}" -def "$defs" >out.txt 2>err.txt)
            if [ "$refused" = 1 ]; then
                grep -q '^Veldra-E-INIOUTRAN,' run/err.txt ||
                    fail "ut_compile ${build:-(C++)}: $type x, INIT=$value is not refused"$'\n'"$(cat run/err.txt)"
            elif grep -Evq "$quiet_lines" run/err.txt; then
                fail "ut_compile ${build:-(C++)}: $type x, INIT=$value"$'\n'"$(cat run/err.txt)"
            fi
        done
    done
    ;;
limits)
    [ -f "$gcc_include/limits.h" ] && [ -d /usr/include/x86_64-linux-gnu ] ||
        { echo "no gcc include folder or glibc headers"; exit 77; }
    defs="$src/examples/defs/gcc_x86_64.h"
    dirs=("$gcc_include" /usr/include/x86_64-linux-gnu /usr/include)
    rt="$src/tests/runtime"
    rm -rf run && mkdir run || exit 2
    cd run || exit 2
    printf '%s\n' '#include <limits.h>' 'unsigned long widest(void);' 'int int_top(void);' 'long long_top(void);' \
        >lim.h
    printf '%s\n' '#include "lim.h"' 'unsigned long widest(void) { return ULONG_MAX; }' \
        'int int_top(void) { return INT_MAX; }' 'long long_top(void) { return LONG_MAX; }' >lim.c
    # The unit-test script checks the module's variables.
    printf '%s\n' '#include "lim.h"' 'extern unsigned long big;' 'extern int top;' 'extern long ltop;' >vars.h
    printf '%s\n' '#include "vars.h"' 'unsigned long big;' 'int top;' 'long ltop;' >vars.c
    cp lim.c lim.cpp && cp vars.c vars.cpp
    printf '%s\n' 'HEADER "limits","1.0","limit macros in values"' '#unsigned long big;' '#int top;' '#long ltop;' \
        'SCENARIO limits' 'VAR ltop, INIT=LONG_MAX' \
        'CALL widest () @ ULONG_MAX @ big' 'CALL int_top () @ INT_MAX @ top' 'CALL long_top () @ LONG_MAX @ ltop' \
        'END SCENARIO' >lim.pts
    incl="-INCL=${dirs[0]},${dirs[1]},${dirs[2]}"
    for run in "velkan_cpp drvcpp" "velkan drvc"; do
        read -r program root <<<"$run"
        "${!program}" lim.pts lim.h "$root" "$incl" "-STD_DEFINE=$defs" >/dev/null 2>err.txt &&
            ! grep -Evq "$quiet_lines" err.txt || fail "$program over ULONG_MAX:"$'\n'"$(cat err.txt)"
    done
    g++ -std=c++17 -I "$rt" drvcpp.cc "$rt/tp_runtime.cpp" lim.cpp -lpthread -o drvcpp && ./drvcpp ||
        fail "the velkan_cpp driver does not build or run"
    gcc -std=c99 -I "$rt" drvc.c "$rt/tp_runtime.c" lim.c -lpthread -o drvc && ./drvc ||
        fail "the velkan driver does not build or run"
    # ULONG_MAX goes through the run time's long check as the unsigned value it is.
    for report in drvcpp.rio drvc.rio; do
        for line in 'long_c input=0 PASS expected=18446744073709551615 got=18446744073709551615' \
                    'int_c input=0 PASS expected=2147483647 got=2147483647' \
                    'long_c input=0 PASS expected=9223372036854775807 got=9223372036854775807'; do
            # the record number after the check's name left out
            sed 's/^\([a-z_]*\) [0-9]* /\1 /' "$report" 2>/dev/null | grep -qF "$line" ||
                fail "$report lacks: $line"
        done
        grep -q FAIL "$report" 2>/dev/null && fail "$report holds a failed check"
    done
    printf '%s\n' '##include "vars.h"' 'HEADER limits, 1.0, , nominal' BEGIN 'SERVICE widest' 'TEST tops' \
        'FAMILY nominal' ELEMENT 'VAR big, INIT=0, EV=ULONG_MAX' 'VAR top, INIT=0, EV=INT_MAX' \
        'VAR ltop, INIT=LONG_MAX, EV=LONG_MAX' '#big = widest(); top = int_top();' 'END ELEMENT' 'END TEST' \
        'END SERVICE' >lim.ptu
    for build in "ucpp" "uc -C"; do
        "$ut_compile" lim.ptu $build -I "${dirs[0]}" -I "${dirs[1]}" -I "${dirs[2]}" -def "$defs" \
            >/dev/null 2>err.txt && ! grep -Evq "$quiet_lines" err.txt ||
            fail "ut_compile $build over ULONG_MAX:"$'\n'"$(cat err.txt)"
    done
    g++ -std=c++17 -I . -I "$rt" ucpp.cc lim.cpp vars.cpp "$rt/tp_runtime.cpp" -o ucpp && ./ucpp ||
        fail "the C++ unit-test program does not build or run"
    gcc -std=c99 -I . -I "$rt" uc.c lim.c vars.c "$rt/tp_runtime.c" -o uc && ./uc ||
        fail "the C unit-test program does not build or run"
    for trace in ucpp.trc uc.trc; do
        for line in 'EDV_UNSIGNED_CPP 6 18446744073709551615 [18446744073709551615,18446744073709551615] PASS' \
                    'EDV_INTEGER_CPP 7 2147483647 [2147483647,2147483647] PASS' \
                    'EDV_INTEGER_CPP 8 9223372036854775807 [9223372036854775807,9223372036854775807] PASS'; do
            grep -qF "$line" "$trace" 2>/dev/null || fail "$trace lacks: $line"
        done
        grep -q FAIL "$trace" 2>/dev/null && fail "$trace holds a failed check"
    done
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
[ "$failures" = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "all cases hold"
