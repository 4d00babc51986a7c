#!/usr/bin/env bash
# Runs the declaration-parser fuzz target for SECONDS (default 600), seeded
# with the declaration test tables' texts and real interface files.
#
#   fuzz/run-decl-fuzz.sh BUILD_DIR [SECONDS] [SEED_DIR...]
#
# Further seed folders (for example preprocessed headers) may follow.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder with fuzz-bin/decl_fuzz}" && pwd) || exit 2
seconds=${2:-600}
shift 2 2>/dev/null || shift $#
target=$build/fuzz-bin/decl_fuzz
[ -x "$target" ] || { echo "no $target" >&2; exit 2; }
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
# Seeds: the quoted texts of the declaration tests, one file each, and the
# preprocessed C library headers when prepro_run is there.
n=0
grep -ho '"[^"]*[;}][^"]*"' "$here"/tests/analyser/decl/test_decl_*.cpp | while IFS= read -r line; do
    n=$((n + 1))
    printf '%b' "${line:1:${#line}-2}" >"$corpus/table_$n.h"
done
if [ -x "$build/tests-bin/prepro_run" ]; then
    for h in stdio.h stdlib.h string.h stdint.h signal.h time.h; do
        RAREZIZED=$build/stage "$build/tests-bin/prepro_run" -I/usr/include/x86_64-linux-gnu -I/usr/include \
            "-I$(gcc -print-file-name=include)" -D__x86_64__ -D__cplusplus=199711L "/usr/include/$h" \
            >"$corpus/$h" 2>/dev/null
    done
fi
export RAREZIZED=$build/stage
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
"$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 "$corpus" "$@"
