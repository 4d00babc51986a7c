#!/usr/bin/env bash
# Times velkan's C declaration analysis (preprocessing included, through the
# test program c_analyse_run) against gcc -fsyntax-only on the same five glibc
# headers (stdio.h, stdlib.h, string.h, stdint.h, signal.h), side by side:
# each round runs every command once, in turn (the order reversed every
# other round, so that neither always runs right after the other), and the
# script prints the
# median of the rounds for wall time, processor time (user + system, the
# children included, so gcc's cc1 counts) and task clock, and the ratios
# c_analyse_run / gcc.
#
#   benchmarks/c_analyser_vs_gcc.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR (default build) holds tests-bin/c_analyse_run and stage/; build it
# without sanitizers for meaningful figures (cmake -DCMAKE_BUILD_TYPE=Release).
# ROUNDS defaults to 20.
#
# Controls, in the same rounds, show what process start-up alone costs:
#   start-up     c_analyse_run on a one-line file (no header);
#   gcc-start    gcc -fsyntax-only on the same one-line file;
#   qt-app       a main that only constructs a QCoreApplication;
#   qt-linked    a main linked with Qt Core that calls nothing of it;
#   plain        an empty C++ main.
# The controls are compiled here with the C++ compiler and pkg-config
# (skipped when Qt Core's pkg-config file is missing).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd) || exit 2
rounds=${2:-20}
run=$build/tests-bin/c_analyse_run
[ -x "$run" ] || { echo "no $run" >&2; exit 2; }
export RAREZIZED=$build/stage
gcc_path=$(command -v gcc) || { echo "missing: gcc" >&2; exit 2; }
gcc_include=$(dirname "$(gcc -print-file-name=include/stddef.h)")
defs=$here/examples/velkan_c/gcc_x86_64_defs.h
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n#include <stdint.h>\n#include <signal.h>\n' \
    >"$work/five.c"
printf 'int x;\n' >"$work/one.c"

cc -O2 -o "$work/timer" "$here/benchmarks/interleave_timer.c" || exit 2

commands=(ours -- "$run" -I"$gcc_include" -I/usr/include/x86_64-linux-gnu -I/usr/include -defs="$defs" -quiet
          -text="$work/five.c"
          -- gcc -- "$gcc_path" -fsyntax-only -x c "$work/five.c"
          -- start-up -- "$run" -quiet -text="$work/one.c"
          -- gcc-start -- "$gcc_path" -fsyntax-only -x c "$work/one.c")
if qt_flags=$(pkg-config --cflags --libs Qt6Core 2>/dev/null); then
    printf 'int main() { return 0; }\n' >"$work/plain.cpp"
    printf '#include <QString>\nint main(int argc, char **) { return argc > 9 ? int(QString::number(argc).size()) : 0; }\n' \
        >"$work/qt_linked.cpp"
    printf '#include <QCoreApplication>\nint main(int argc, char **argv) { QCoreApplication a(argc, argv); return 0; }\n' \
        >"$work/qt_app.cpp"
    # shellcheck disable=SC2086
    if c++ -O2 -o "$work/plain" "$work/plain.cpp" &&
       c++ -O2 -fPIC -o "$work/qt_linked" "$work/qt_linked.cpp" $qt_flags &&
       c++ -O2 -fPIC -o "$work/qt_app" "$work/qt_app.cpp" $qt_flags; then
        commands+=(-- qt-app -- "$work/qt_app" -- qt-linked -- "$work/qt_linked" -- plain -- "$work/plain")
    fi
fi

"$work/timer" "$rounds" "${commands[@]}" >"$work/times" || exit 1
echo "median of $rounds rounds, milliseconds (lowest..highest)"
awk '{ printf "%-10s wall %7.1f (%5.1f..%5.1f)  cpu %7.1f (%5.1f..%5.1f)  task clock %7.1f (%5.1f..%5.1f)\n",
              $1, $2, $5, $8, $3, $6, $9, $4, $7, $10 }' "$work/times"
awk '$1 == "ours" { w = $2; c = $3; t = $4 } $1 == "gcc" { gw = $2; gc = $3; gt = $4 }
     END { printf "ratio ours/gcc  wall %.2f  cpu %.2f  task clock %.2f\n", w / gw, c / gc, (gt ? t / gt : 0) }' \
    "$work/times"
awk '{ w[$1] = $2 } END { if (("start-up" in w) && ("gcc-start" in w) && w["gcc"] > w["gcc-start"])
     printf "beyond start-up (five headers minus one line): ours %.1f ms, gcc %.1f ms, ratio %.2f\n",
            w["ours"] - w["start-up"], w["gcc"] - w["gcc-start"], (w["ours"] - w["start-up"]) / (w["gcc"] - w["gcc-start"]) }' \
    "$work/times"
awk '$1 == "gcc" { g = $2 } { n[NR] = $1; w[NR] = $2 }
     END { for (i = 1; i <= NR; ++i) if (n[i] != "ours" && n[i] != "gcc") printf "%s/gcc wall %.2f  ", n[i], w[i] / g; print "" }' \
    "$work/times"
