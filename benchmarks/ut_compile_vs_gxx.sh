#!/usr/bin/env bash
# Times the unit-test library (through the test program ut_compile) on a
# generated script of SERVICES services of 5 tests of 4 elements each, every
# element with an expected exception and a native call, against g++ -O0 -c of
# the program that ut_compile wrote from it. Both run as processes in the
# same run, in turn, ROUNDS times each, the order reversed every other round
# (ut_compile g++, g++ ut_compile, ...); the script prints the median wall and
# processor times and the ratios ut_compile / g++.
#
#   benchmarks/ut_compile_vs_gxx.sh [BUILD_DIR] [ROUNDS] [SERVICES] [SCRIPT]
#
# BUILD_DIR (default build) holds tests-bin/ut_compile and stage/; build it
# without sanitizers for meaningful figures. ROUNDS defaults to 10, SERVICES
# to 400. Nothing is kept. SCRIPT chooses the generated script:
#   elements (default)  the services above;
#   c                   the C build (ut_compile -C) on the same script without
#                       its EXCEPTION statements, each test repeated by a
#                       loop, against gcc -O0 -c -std=c99 of its program;
#   vars                each element holds VAR, ARRAY and STRUCTURE statements
#                       over variables of the system headers stdlib.h and
#                       time.h (div_t, struct tm) and of arrays, read through
#                       "##include <...>";
#   cvars               the C build (ut_compile -C) on the statements of vars
#                       over the same system headers read as C, against
#                       gcc -O0 -c -std=c99 of its program;
#   stubs               SERVICES DEFINE STUB blocks of 10 functions each
#                       (int f(int _in a, int _out b) and a void one of a
#                       struct), then a service whose elements hold one STUB
#                       statement of two calls for every function;
#   database            the C build with the database language
#                       (ut_compile -C -DATABASE) against a PostgreSQL server
#                       started as the tests start theirs
#                       (tests/unittest_c/db/pg_server.sh, stopped and removed
#                       at the end): SERVICES services of 5 tests of 4
#                       elements, each element with a TABLE statement on
#                       each of the four tables of pgbench's schema (INIT
#                       and VA files, INIT IN lists, INIT ==, limitations),
#                       the names checked against the base's description,
#                       against gcc -O0 -c -std=c99 of its program.
#   cstubs              the C build (ut_compile -C) on the script of stubs,
#                       each element also holding two VAR statements, against
#                       gcc -O0 -c -std=c99 of its program.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd) || exit 2
rounds=${2:-10}
services=${3:-400}
script=${4:-elements}
mode=cpp
[ "$script" = c ] || [ "$script" = cvars ] || [ "$script" = cstubs ] || [ "$script" = database ] && mode=c
run=$build/tests-bin/ut_compile
[ -x "$run" ] || { echo "no $run" >&2; exit 2; }
export RAREZIZED=$build/stage
work=$(mktemp -d)
server_state=$work/pg_server.state
trap 'sh "$here/tests/unittest_c/db/pg_server.sh" stop "$server_state"; rm -rf "$work"' EXIT
mkdir -p "$work/lib"
cp "$here/tests/runtime/TP.h" "$here/tests/runtime/tp_c.h" "$work/lib/"
cp "$here/tests/runtime/orlimcsgbd.h" "$work/lib/orlimcsgbd"
export XVLTGT=$work

# The frame of the generated scripts of services: after head()'s lines,
# SERVICES services of 5 tests (each a loop of its number when loop is set)
# of 4 elements, each element's statements from body(s, t, e). The awk text
# before it defines head and body.
frame='
BEGIN {
    head()
    for (s = 1; s <= n; ++s) {
        print "SERVICE S" s
        for (t = 1; t <= 5; ++t) {
            print "TEST T" t (loop ? " LOOP " t : "")
            print "FAMILY nominal"
            for (e = 1; e <= 4; ++e) {
                print "ELEMENT"
                body(s, t, e)
                print "END ELEMENT"
            }
            print "END TEST"
        }
        print "END SERVICE"
    }
}'
options=()
if [ "$script" = vars ] || [ "$script" = cvars ]; then
    gcc_include=$(ls -d /usr/lib/gcc/x86_64-linux-gnu/*/include | tail -1)
    options=(-I /usr/include/x86_64-linux-gnu -I /usr/include -I "$gcc_include" -D __x86_64__ -D __LP64__
             -D "__builtin_va_list=char*")
    [ "$script" = vars ] && options+=(-D __cplusplus)
    printf '#include <stdlib.h>\n#include <time.h>\nextern div_t q;\nextern struct tm when;\nextern int tab[16];\n'\
'extern double level;\nextern unsigned short count;\nvoid sut_call(int a);\n' >"$work/sut.h"
    awk -v n="$services" 'function head() {
        print "##include <stdlib.h>"
        print "##include <time.h>"
        print "##include \"sut.h\""
        print "HEADER bench, 1.0, , generated"
        print "BEGIN"
    }
    function body(s, t, e) {
        print "VAR count, INIT=" e ", EV=" e + t
        print "VAR level, INIT=0, EV=" s ".5, DELTA=10%"
        print "ARRAY tab[0..15], INIT==, MIN=0, MAX=" s
        print "STRUCTURE q, INIT==, EV={" e ", " t "}"
        print "STRUCTURE when, INIT==, EV={0, 0, 0, 2, 0, 70, 5, 1, 0, 0, \"GMT\"}"
        print "#sut_call(" s * 100 + t * 10 + e ");"
    }'"$frame" >"$work/t.ptu"
    echo "script: $(wc -l <"$work/t.ptu") lines, $((services * 20 * 5)) VAR, ARRAY and STRUCTURE statements"
elif [ "$script" = stubs ] || [ "$script" = cstubs ]; then
awk -v n="$services" -v vars=$([ "$script" = cstubs ] && echo 1 || echo 0) 'BEGIN {
    print "struct P { int x; int y; };" > "/dev/stderr"
    if (vars)
        print "extern int level; extern struct P where;" > "/dev/stderr"
    print "HEADER bench, 1.0, , generated"
    print "##include \"sut.h\""
    print "BEGIN"
    for (b = 1; b <= n; ++b) {
        print "DEFINE STUB B" b " 2"
        for (f = 1; f <= 10; ++f) {
            if (f % 2)
                print "#int f" b "_" f "(int _in a, int _out b);"
            else
                print "#void f" b "_" f "(struct P _in p, int _inout c);"
        }
        print "END DEFINE"
    }
    print "SERVICE STUBBED"
    for (b = 1; b <= n; ++b) {
        if (b % 50 == 1)
            print "TEST T" b
        print "ELEMENT"
        for (f = 1; f <= 10; ++f) {
            if (f % 2)
                print "STUB B" b ".f" b "_" f " (" f ", " b ") " f + b ", (" f + 1 ", 0) 0"
            else
                print "STUB B" b ".f" b "_" f " ({1, 2}, (3, 4)), ({5, 6}, (7, 8))"
        }
        if (vars) {
            print "VAR level, INIT=" b ", EV=" b + 1
            print "STRUCTURE where, INIT={1, " b "}, EV=="
        }
        print "END ELEMENT"
    }
    print "END SERVICE"
}' >"$work/t.ptu" 2>"$work/sut.h"
echo "script: $(wc -l <"$work/t.ptu") lines, $services stub blocks, $((services * 10)) stubbed functions and STUB statements$([ "$script" = cstubs ] && echo ", $((services * 2)) VAR and STRUCTURE statements")"
elif [ "$script" = database ]; then
    helper=$build/tests/unittest_c/db/helper/orlim_oracle
    [ -x "$helper" ] || { echo "no $helper" >&2; exit 2; }
    # The server's directory is under the work folder's parent: pg_server.sh
    # makes its own and gives it to the server's account.
    sh "$here/tests/unittest_c/db/pg_server.sh" start "$server_state" || exit 1
    export XVUDIR=${helper%/*} PGHOST=$(cat "$server_state")
    unset PGPORT
    options=(-DATABASE)
    printf 'int sut_call(int a);\n' >"$work/sut.h"
    for f in branches tellers accounts history a b; do : >"$work/$f.dat"; done
    awk -v n="$services" 'function head() {
        print "HEADER bench, 1.0, , generated"
        print "##include \"sut.h\""
        print "BEGIN"
        print "ACCESS bench, USER=tester, PASS=tester-pw"
    }
    function body(s, t, e) {
        print "TABLE pgbench_branches, INIT = branches.dat, VA = branches.dat, INCLUS=[bid,bbalance]"
        print "TABLE pgbench_tellers, INIT IN [a.dat, b.dat], VA ==, EXCLUS=[filler]"
        print "TABLE pgbench_accounts, INIT ==, VA = init"
        print "TABLE pgbench_history, INIT = history.dat, VA IN [a.dat, b.dat]"
        print "#sut_call(" s * 100 + t * 10 + e ");"
    }'"$frame" >"$work/t.ptu"
    echo "script: $(wc -l <"$work/t.ptu") lines, $((services * 80)) TABLE statements over pgbench's schema"
else
if [ "$mode" = c ]; then
    printf 'int sut_call(int a);\n' >"$work/sut.h"
else
    printf 'struct SutError { int code; SutError(int c = 0) : code(c) {} };\nint sut_call(int a);\n' >"$work/sut.h"
fi
awk -v n="$services" -v mode="$mode" -v loop=$([ "$mode" = c ] && echo 1 || echo 0) 'function head() {
    print "HEADER bench, 1.0, , generated"
    print "##include \"sut.h\""
    print "BEGIN"
}
function body(s, t, e) {
    print "COMMENT element " e " of test " t " of service " s
    if (mode != "c")
        print "EXCEPTION SutError(" e ")"
    print "#sut_call(" s * 100 + t * 10 + e ");"
}'"$frame" >"$work/t.ptu"
echo "script: $(wc -l <"$work/t.ptu") lines, $services services, $((services * 5)) tests, $((services * 20)) elements"
fi

if [ "$mode" = c ]; then
    build_flag=-C compiler=gcc program=out.c standard=c99
    # gcc -std=c99 hides the struct tm fields that the analyser sees.
    [ "$script" = cvars ] && standard="c99 -D_DEFAULT_SOURCE"
else
    build_flag= compiler=g++ program=out.cc standard=c++17
fi
(cd "$work" && "$run" t.ptu out $build_flag "${options[@]}" >/dev/null 2>"$work/messages")
status=$?
[ "$status" -le 3 ] || { echo "ut_compile ended with $status" >&2; head -20 "$work/messages" >&2; exit 1; }
(cd "$work" && $compiler -O0 -c -std=$standard -I"$work" $program -o out.o) ||
    { echo "$compiler rejects the program" >&2; exit 1; }

quoted_options=$(printf " '%s'" "${options[@]}")
[ ${#options[@]} -eq 0 ] && quoted_options=
ours=(/bin/sh -c "cd '$work' && '$run' t.ptu out $build_flag$quoted_options >/dev/null 2>&1; exit 0")
theirs=(/bin/sh -c "cd '$work' && $compiler -O0 -c -std=$standard -I'$work' $program -o out.o")
cc -O2 -o "$work/timer" "$here/benchmarks/interleave_timer.c" || exit 2
"$work/timer" "$rounds" ut_compile -- "${ours[@]}" -- "$compiler" -- "${theirs[@]}" >"$work/times" || exit 1
echo "median of $rounds rounds, milliseconds (lowest..highest)"
awk '{ printf "%-10s wall %7.1f (%5.1f..%5.1f)  cpu %7.1f (%5.1f..%5.1f)  task clock %7.1f (%5.1f..%5.1f)\n",
              $1, $2, $5, $8, $3, $6, $9, $4, $7, $10 }' "$work/times"
awk -v peer="$compiler" '$1 == "ut_compile" { w = $2; c = $3; t = $4 } $1 == peer { gw = $2; gc = $3; gt = $4 }
     END { printf "ratio ut_compile/%s  wall %.2f  cpu %.2f  task clock %.2f\n", peer, w / gw, c / gc, (gt ? t / gt : 0) }' \
    "$work/times"
