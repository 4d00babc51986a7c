#!/usr/bin/env bash
# Times the analysis of long initial values at growing sizes N: a list
# «int big[] = {0, 1, ...};» whose dimension the analyser takes from the
# list, and a chain «int sum = 0 + 1 + ...;» whose text the declaration
# parser builds operator by operator. decl_run prints the table (the print
# engine analyses the list for the dimension) and then checks the subscript
# big[N-1] against it (the check analyses the list again). gcc
# -fsyntax-only reads the same file in the same run, in turn, ROUNDS times
# each. The script prints, for each size, the median wall times, the ratio
# decl_run / gcc, and decl_run's growth against the previous size: with a
# cost linear in the list, doubling the size about doubles the time.
#
#   benchmarks/initialiser_vs_gcc.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR (default build) holds tests-bin/decl_run and stage/; build it
# without sanitizers for meaningful figures (cmake -DCMAKE_BUILD_TYPE=Release
# -DSUITE_SANITIZE=OFF). ROUNDS defaults to 5. Sizes: 10000 to 160000
# elements, doubling; SIZES (blank-separated) replaces them.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd) || exit 2
rounds=${2:-5}
sizes=${SIZES:-10000 20000 40000 80000 160000}
run=$build/tests-bin/decl_run
[ -x "$run" ] || { echo "no $run" >&2; exit 2; }
command -v gcc >/dev/null || { echo "missing: gcc" >&2; exit 2; }
export RAREZIZED=$build/stage
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One timed run: wall time in microseconds.
timed() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

printf '%8s %12s %12s %10s %8s\n' elements decl_run_us gcc_us ratio growth
previous=0
for n in $sizes; do
    file=$work/big$n.h
    awk -v n="$n" 'BEGIN { printf "int big[] = {0"; for (k = 1; k < n; ++k) printf ", %d", k; print "};"
                           printf "int sum = 0"; for (k = 1; k < n; ++k) printf " + %d", k; print ";" }' >"$file"
    # The dimension must come out whole, and the last element must pass
    # the subscript check without a message.
    "$run" "$file" >"$work/table" 2>"$work/messages"
    grep -q "int big\[$n\];" "$work/table" || { echo "decl_run: no dimension $n" >&2; head -c 300 "$work/table" >&2; exit 1; }
    "$run" -expr="big[$((n - 1))]" "$file" >/dev/null 2>"$work/messages"
    if grep -v -- '-I-ENDNO' "$work/messages" | grep -q .; then
        echo "decl_run reports messages at $n elements:" >&2
        head -5 "$work/messages" >&2
        exit 1
    fi
    ours=(bash -c '"$0" "$1" >/dev/null && "$0" -expr="big[$2]" "$1"' "$run" "$file" "$((n - 1))")
    theirs=(gcc -fsyntax-only -x c "$file")
    : >"$work/ours"; : >"$work/theirs"
    for ((i = 0; i < rounds; ++i)); do
        timed "${ours[@]}" >>"$work/ours"
        timed "${theirs[@]}" >>"$work/theirs"
    done
    o=$(median <"$work/ours"); g=$(median <"$work/theirs")
    growth=-
    [ "$previous" -gt 0 ] && growth=$(awk -v a="$o" -v b="$previous" 'BEGIN { printf "%.2f", a / b }')
    awk -v n="$n" -v o="$o" -v g="$g" -v gr="$growth" 'BEGIN { printf "%8d %12d %12d %10.2f %8s\n", n, o, g, o / g, gr }'
    previous=$o
done
