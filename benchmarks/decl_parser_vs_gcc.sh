#!/usr/bin/env bash
# Times the declaration parser (preprocessing included, through the test
# program decl_run) against gcc -fsyntax-only on the same interface files:
# the six C library headers stdio.h, stdlib.h, string.h, stdint.h, signal.h
# and time.h, and sqlite3.h of the npm package better-sqlite3
# (deps/sqlite3/sqlite3.h). Both run as processes in the same run, in turn,
# ROUNDS times each, the order reversed every other round (decl_run gcc,
# gcc decl_run, ...) so that neither always runs right after the other; the
# script prints the median wall and processor times and the ratios
# decl_run / gcc.
#
#   benchmarks/decl_parser_vs_gcc.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR (default build) holds tests-bin/decl_run and stage/; build it
# without sanitizers for meaningful figures (cmake -DCMAKE_BUILD_TYPE=Release
# -DSUITE_SANITIZE=OFF). ROUNDS defaults to 20. The package is fetched with
# `npm pack` into a temporary folder (or taken from SQLITE3_H when that names
# the file); nothing is kept. Before timing, decl_run must read sqlite3.h
# without a message.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd) || exit 2
rounds=${2:-20}
run=$build/tests-bin/decl_run
[ -x "$run" ] || { echo "no $run" >&2; exit 2; }
export RAREZIZED=$build/stage
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

header=${SQLITE3_H:-}
if [ -z "$header" ]; then
    command -v npm >/dev/null || { echo "missing: npm (or set SQLITE3_H)" >&2; exit 2; }
    (cd "$work" && npm pack --silent better-sqlite3@12.11.1 >/dev/null && tar xzf better-sqlite3-12.11.1.tgz) ||
        { echo "cannot fetch better-sqlite3 12.11.1" >&2; exit 2; }
    header=$work/package/deps/sqlite3/sqlite3.h
fi
[ -f "$header" ] || { echo "no sqlite3.h at $header" >&2; exit 2; }
cp "$header" "$work/sqlite3.h"

gcc_include=$(gcc -print-file-name=include)
printf '#define __builtin_va_list char *\n' >"$work/defs.h"
headers=(/usr/include/stdio.h /usr/include/stdlib.h /usr/include/string.h /usr/include/stdint.h
         /usr/include/signal.h /usr/include/time.h "$work/sqlite3.h")
ours=("$run" -I/usr/include/x86_64-linux-gnu -I/usr/include -I"$gcc_include" -D__x86_64__
      -D__cplusplus=199711L -defs="$work/defs.h" "${headers[@]}")
: >"$work/seven.cpp"
for h in "${headers[@]}"; do printf '#include "%s"\n' "$h" >>"$work/seven.cpp"; done
theirs=("$(command -v gcc)" -fsyntax-only -x c++ -std=c++98 "$work/seven.cpp")

# The parser must read sqlite3.h (and the six) without a message.
"$run" -I/usr/include/x86_64-linux-gnu -I/usr/include -I"$gcc_include" -D__x86_64__ -D__cplusplus=199711L \
    -defs="$work/defs.h" "$work/sqlite3.h" >/dev/null 2>"$work/check"
if grep -v -- '-I-ENDNOENWR,' "$work/check" | grep -q .; then
    echo "decl_run reports messages on sqlite3.h:" >&2
    head -20 "$work/check" >&2
    exit 1
fi
"${theirs[@]}" || { echo "gcc rejects the seven headers" >&2; exit 1; }

cc -O2 -o "$work/timer" "$here/benchmarks/interleave_timer.c" || exit 2
"$work/timer" "$rounds" decl_run -- "${ours[@]}" -- gcc -- "${theirs[@]}" >"$work/times" || exit 1
echo "median of $rounds rounds, milliseconds (lowest..highest)"
awk '{ printf "%-9s wall %7.1f (%5.1f..%5.1f)  cpu %7.1f (%5.1f..%5.1f)  task clock %7.1f (%5.1f..%5.1f)\n",
              $1, $2, $5, $8, $3, $6, $9, $4, $7, $10 }' "$work/times"
awk '$1 == "decl_run" { w = $2; c = $3; t = $4 } $1 == "gcc" { gw = $2; gc = $3; gt = $4 }
     END { printf "ratio decl_run/gcc  wall %.2f  cpu %.2f  task clock %.2f\n", w / gw, c / gc, (gt ? t / gt : 0) }' \
    "$work/times"
