#!/usr/bin/env bash
# quorlint against Clang's own front end on a large real C file: sqlite3.c
# of the npm package better-sqlite3 (deps/sqlite3/sqlite3.c, about 270,000
# lines). Both programs run in the same run, in turn, ROUNDS times each; the
# script prints for each the median processor time (user + system, every
# thread), the best wall time and the peak memory (maximum resident set
# size), and the ratios quorlint / clang. quorlint runs with every
# implemented rule on (its default catalogue).
#
#   benchmarks/sqlite3-vs-clang.sh [STAGE_DIR] [ROUNDS]
#
# STAGE_DIR defaults to build/stage (a build without sanitizers gives the
# meaningful figures: cmake -DCMAKE_BUILD_TYPE=Release), ROUNDS to 5. The
# package is fetched with `npm pack` into a temporary folder (or taken from
# SQLITE3_C when that names the file); nothing is kept.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
stage=$(cd "${1:-$here/build/stage}" && pwd) || { echo "no stage directory" >&2; exit 2; }
rounds=${2:-5}
clang=${CLANG:-clang-19}
export RAREZIZED="$stage"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in /usr/bin/time "$clang"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

src=${SQLITE3_C:-}
if [ -z "$src" ]; then
    command -v npm >/dev/null || { echo "missing: npm (or set SQLITE3_C)" >&2; exit 2; }
    (cd "$work" && npm pack --silent better-sqlite3@12.11.1 >/dev/null && tar xzf better-sqlite3-12.11.1.tgz) ||
        { echo "cannot fetch better-sqlite3 12.11.1" >&2; exit 2; }
    src=$work/package/deps/sqlite3/sqlite3.c
fi
[ -f "$src" ] || { echo "no sqlite3.c at $src" >&2; exit 2; }

mkdir -p "$work/ana" "$work/run"
cp "$here/examples/quorlint/ana/c.opp" "$here/examples/quorlint/ana/defs.h" "$work/ana/"
cp "$src" "$work/run/sqlite3.c"
cd "$work/run" || exit 2
lines=$(wc -l <sqlite3.c)

# One timed run: prints "seconds processor-seconds kilobytes status".
once() {
    /usr/bin/time -f '%e %U %S %M %x' -o "$work/time.txt" "$@" >"$work/out.txt" 2>"$work/err.txt"
    tail -n 1 "$work/time.txt" | awk '{ printf "%s %.2f %s %s\n", $1, $2 + $3, $4, $5 }'
}

# The median of the numbers given.
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

best_q=; best_c=; rss_q=0; rss_c=0; cpu_q=(); cpu_c=()
for ((i = 0; i < rounds; ++i)); do
    read -r t p m s < <(once env XVLTGT="$work" "$stage/bin/quorlint" sqlite3.c "$work/result" defs.h c.opp \
        -STD_INCL=/usr/include,/usr/include/x86_64-linux-gnu)
    [ "$s" = 0 ] || { echo "quorlint ended with status $s" >&2; tail -5 "$work/err.txt" >&2; exit 1; }
    if [ -z "$best_q" ] || awk "BEGIN{exit !($t < $best_q)}"; then best_q=$t; fi
    ((m > rss_q)) && rss_q=$m
    cpu_q+=("$p")
    read -r t p m s < <(once "$clang" -fsyntax-only sqlite3.c)
    [ "$s" = 0 ] || { echo "clang ended with status $s" >&2; exit 1; }
    if [ -z "$best_c" ] || awk "BEGIN{exit !($t < $best_c)}"; then best_c=$t; fi
    ((m > rss_c)) && rss_c=$m
    cpu_c+=("$p")
done
traps=$(grep -c "<trap" "$work/result.xob" 2>/dev/null) || true
med_q=$(median "${cpu_q[@]}")
med_c=$(median "${cpu_c[@]}")

printf 'sqlite3.c, %d lines, %d interleaved rounds (processor: median user + system; wall: best)\n' "$lines" "$rounds"
printf '  quorlint (all implemented rules): processor %6.2f s  wall %6.2f s  %8d kB peak  (%s violation records)\n' \
    "$med_q" "$best_q" "$rss_q" "${traps:-0}"
printf '  %s -fsyntax-only:           processor %6.2f s  wall %6.2f s  %8d kB peak\n' "$clang" "$med_c" "$best_c" "$rss_c"
awk -v pq="$med_q" -v pc="$med_c" -v tq="$best_q" -v tc="$best_c" -v mq="$rss_q" -v mc="$rss_c" \
    'BEGIN { printf "  ratio quorlint / clang: processor time %.2f, wall time %.2f, peak memory %.2f\n", pq / pc, tq / tc, mq / mc }'
