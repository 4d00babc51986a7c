#!/usr/bin/env bash
# Times velkan's C declaration analysis (preprocessing included, through the
# test program c_analyse_run) against gcc -fsyntax-only on the same glibc
# headers, side by side, and prints the ratios of the best wall and processor
# times (processor time is the steadier figure on a shared machine).
#
#   benchmarks/c_analyser_vs_gcc.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR (default build) holds tests-bin/c_analyse_run and stage/; build
# it without sanitizers for meaningful figures. ROUNDS defaults to 10.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd) || exit 2
rounds=${2:-10}
run=$build/tests-bin/c_analyse_run
[ -x "$run" ] || { echo "no $run" >&2; exit 2; }
export RAREZIZED=$build/stage
gcc_include=$(dirname "$(gcc -print-file-name=include/stddef.h)")
defs=$here/examples/velkan_c/gcc_x86_64_defs.h
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n#include <stdint.h>\n#include <signal.h>\n' \
    >"$work/five.c"

# Best of the rounds: wall time, and processor time (user + system, the
# children included, so gcc's cc1 counts), in microseconds.
best_of() {
    local best_wall=0 best_cpu=0 start end wall cpu
    for ((i = 0; i < rounds; ++i)); do
        start=$(date +%s%N)
        /usr/bin/time -o "$work/time" -f '%U %S' "$@" >/dev/null 2>&1
        cpu=$(awk '{ printf "%d", ($1 + $2) * 1000000 }' "$work/time")
        end=$(date +%s%N)
        wall=$(( (end - start) / 1000 ))
        if ((i == 0 || wall < best_wall)); then best_wall=$wall; fi
        if ((i == 0 || cpu < best_cpu)); then best_cpu=$cpu; fi
    done
    echo "$best_wall $best_cpu"
}

read -r ours_wall ours_cpu < <(best_of "$run" -I"$gcc_include" -I/usr/include/x86_64-linux-gnu -I/usr/include \
    -defs="$defs" -quiet -text="$work/five.c")
read -r gcc_wall gcc_cpu < <(best_of gcc -fsyntax-only -x c "$work/five.c")
printf 'c_analyse_run  wall %8d us  cpu %8d us\n' "$ours_wall" "$ours_cpu"
printf 'gcc            wall %8d us  cpu %8d us\n' "$gcc_wall" "$gcc_cpu"
awk -v a="$ours_wall" -v b="$gcc_wall" -v c="$ours_cpu" -v d="$gcc_cpu" \
    'BEGIN { printf "ratio          wall %.2f x gcc  cpu %.2f x gcc\n", a / b, (d ? c / d : 0) }'

# With perf, the processor time of the rounds in milliseconds (task clock,
# children included), and what process start-up alone costs.
if command -v perf >/dev/null 2>&1; then
    printf 'int x;\n' >"$work/one.c"
    task_clock() { perf stat -r "$rounds" -x, -e task-clock "$@" 2>&1 >/dev/null | awk -F, '/task-clock/ { print $1 }'; }
    ours_tc=$(task_clock "$run" -I"$gcc_include" -I/usr/include/x86_64-linux-gnu -I/usr/include -defs="$defs" -quiet \
              -text="$work/five.c")
    start_tc=$(task_clock "$run" -quiet -text="$work/one.c")
    gcc_tc=$(task_clock gcc -fsyntax-only -x c "$work/five.c")
    printf 'task clock     c_analyse_run %.1f ms (start-up alone %.1f ms), gcc %.1f ms\n' "$ours_tc" "$start_tc" "$gcc_tc"
    awk -v a="$ours_tc" -v b="$gcc_tc" 'BEGIN { printf "ratio          task clock %.2f x gcc\n", a / b }'
fi
