#!/usr/bin/env bash
# How the unit-test library's time and output grow with the script, through
# the test program ut_compile, on generated scripts at 1x, 4x and 16x their
# size. Each row prints, per size, the median processor time of ROUNDS runs and the
# bytes written (program, tables, correspondence file and messages), then the
# ratios 4x/1x and 16x/4x of both: about 4 when they grow linearly.
#
#   benchmarks/ut_compile_growth.sh [BUILD_DIR] [ROUNDS] [SCRIPT...]
#
# BUILD_DIR (default build) holds tests-bin/ut_compile and stage/; build it
# without sanitizers for meaningful figures. ROUNDS defaults to 5. SCRIPT
# chooses the rows (all by default):
#   elements    one element holding N statements VAR tab[i], INIT = 1, EV = 1
#               over int tab[N] (N = 1000, 4000, 16000);
#   stubgroups  one STUB statement of N call groups of a stub of capacity N
#               (N = 400, 1600, 6400);
#   stubstrings the same with a string argument in every call group,
#               ("s0") 0, ("s1") 1, ... of int f(const char *a);
#   wholelist   VAR grid[0..S-1][0..S-1], INIT==, EV = {{...}, ...}, a brace
#               list of the whole two-dimensional array (S = 10, 20, 40: 100,
#               400 and 1600 elements);
#   initin      an INIT IN list over the elements of an array:
#               VAR t[0..N-1], INIT IN [1, 2, 3, 4], EV = 0 (N = 500, 2000,
#               8000);
#   unread      a header of N declarations the analyser cannot read, each
#               skipped to its end, in a namespace and in a class body, among
#               as many it reads, then the variable checked (N = 500, 2000,
#               8000; each unread one is an error of the run).
# Nothing is kept.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd) || exit 2
rounds=${2:-5}
shift 2 2>/dev/null || shift $#
scripts=("$@")
[ ${#scripts[@]} -eq 0 ] && scripts=(elements stubgroups stubstrings wholelist initin unread)
run=$build/tests-bin/ut_compile
[ -x "$run" ] || { echo "no $run" >&2; exit 2; }
export RAREZIZED=$build/stage
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lib"
cp "$here/tests/runtime/TP.h" "$here/tests/runtime/tp_c.h" "$work/lib/"
export XVLTGT=$work

frame_head='##include "sut.h"
HEADER bench, 1.0, , generated
BEGIN'
frame_element='SERVICE S
TEST T
FAMILY nominal
ELEMENT'
frame_tail='END ELEMENT
END TEST
END SERVICE'

# make SCRIPT N: writes sut.h and t.ptu of the script at size N.
make_script() {
    local n=$1
    case $2 in
    elements)
        printf 'extern int tab[%d];\n' "$n" >"$work/sut.h"
        { echo "$frame_head"; echo "$frame_element"
          awk -v n="$n" 'BEGIN { for (i = 0; i < n; ++i) print "VAR tab[" i "], INIT = 1, EV = 1" }'
          echo "$frame_tail"; } >"$work/t.ptu" ;;
    stubgroups | stubstrings)
        # The parameter's type, written before its name.
        local type='int ' quote=
        [ "$2" = stubstrings ] && { type='const char *'; quote='"'; }
        printf 'int f(%sa);\n' "$type" >"$work/sut.h"
        { echo "$frame_head"; echo "DEFINE STUB S $n"; echo "#int f(${type}_in a);"; echo "END DEFINE"
          echo "$frame_element"
          awk -v n="$n" -v q="$quote" 'BEGIN { printf "STUB S.f "
              for (i = 0; i < n; ++i) printf "%s(%s%s%d%s) %d", i ? ", " : "", q, q == "" ? "" : "s", i, q, i
              print "" }'
          echo "$frame_tail"; } >"$work/t.ptu" ;;
    wholelist)
        printf 'extern int grid[%d][%d];\n' "$n" "$n" >"$work/sut.h"
        { echo "$frame_head"; echo "$frame_element"
          awk -v n="$n" 'BEGIN { printf "VAR grid[0..%d][0..%d], INIT==, EV = {", n - 1, n - 1
                                 for (i = 0; i < n; ++i) { printf "%s{", i ? "," : ""
                                     for (j = 0; j < n; ++j) printf "%s%d", j ? "," : "", i * n + j
                                     printf "}" }
                                 print "}" }'
          echo "$frame_tail"; } >"$work/t.ptu" ;;
    initin)
        printf 'extern int t[%d];\n' "$n" >"$work/sut.h"
        { echo "$frame_head"; echo "$frame_element"
          echo "VAR t[0..$((n - 1))], INIT IN [1, 2, 3, 4], EV = 0"
          echo "$frame_tail"; } >"$work/t.ptu" ;;
    unread)
        awk -v n="$n" 'BEGIN { print "namespace N {"
              for (i = 0; i < n / 2; ++i) printf "auto f%d(int a) -> int { return (a < %d); }\nint g%d;\n", i, i, i
              print "struct C {"
              for (i = 0; i < n / 2; ++i) printf "auto m%d(int a) -> int;\nint h%d;\n", i, i
              print "}; }"
              print "extern int counter;" }' >"$work/sut.h"
        { echo "$frame_head"; echo "$frame_element"; echo "VAR counter, INIT = 0, EV = 0"
          echo "$frame_tail"; } >"$work/t.ptu" ;;
    esac
}

sizes_of() {
    case $1 in
    elements) echo 1000 4000 16000 ;;
    stubgroups | stubstrings) echo 400 1600 6400 ;;
    wholelist) echo 10 20 40 ;;
    initin | unread) echo 500 2000 8000 ;;
    esac
}

# measure: the median processor time (user and system) in milliseconds of
# ROUNDS runs, and the bytes the last run wrote. (Processor time: the wall
# time of a shared machine moves with its load.)
measure() {
    local times=() r
    for ((r = 0; r < rounds; ++r)); do
        rm -f "$work"/out.*
        (cd "$work" && /usr/bin/time -f "%U %S" -o "$work/time" "$run" t.ptu out >/dev/null 2>"$work/messages")
        times+=($(awk '{ printf "%d", ($1 + $2) * 1000 }' "$work/time"))
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    local bytes
    bytes=$(cat "$work"/out.cc "$work"/out.h "$work"/out.tdc "$work/messages" 2>/dev/null | wc -c)
    echo "$median $bytes"
}

printf '%-11s %-22s %-22s %-22s %s\n' script "1x cpu ms / bytes" "4x cpu ms / bytes" "16x cpu ms / bytes" \
    "ratios time 4x/1x 16x/4x, bytes 4x/1x 16x/4x"
for script in "${scripts[@]}"; do
    read -r -a sizes <<<"$(sizes_of "$script")"
    [ ${#sizes[@]} -eq 3 ] || { echo "unknown script $script" >&2; exit 2; }
    results=()
    for n in "${sizes[@]}"; do
        make_script "$n" "$script"
        results+=("$(measure)")
    done
    read -r t1 b1 <<<"${results[0]}"
    read -r t4 b4 <<<"${results[1]}"
    read -r t16 b16 <<<"${results[2]}"
    awk -v s="$script" -v n="${sizes[*]}" -v t1="$t1" -v t4="$t4" -v t16="$t16" -v b1="$b1" -v b4="$b4" \
        -v b16="$b16" 'BEGIN {
        split(n, z, " ")
        printf "%-11s %-22s %-22s %-22s time %.2f %.2f, bytes %.2f %.2f\n", s,
               sprintf("%s: %d / %d", z[1], t1, b1), sprintf("%s: %d / %d", z[2], t4, b4),
               sprintf("%s: %d / %d", z[3], t16, b16),
               t4 / (t1 ? t1 : 1), t16 / (t4 ? t4 : 1), b4 / b1, b16 / b4 }'
done
