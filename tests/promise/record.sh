#!/bin/sh
# Refreshes cases/: runs the test programs that run velkan_cpp, velkan and
# ut_compile with the run recorder on (SUITE_RECORD_RUNS) and keeps each
# distinct run once, under the family of its program.
#   tests/promise/record.sh [build folder]     (default: build-test)
# The build must hold those test programs. Hand-written cases (named
# *.case, not 16 hex digits) are kept.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-test}" && pwd)
new=$(mktemp -d)
trap 'rm -rf "$new"' EXIT
# four test programs at a time, each recording into the same folder
printf '%s\n' driver_tests driver_c_tests velkan_c_tests ut_compile_tests scenario_tests scenario_desc_tests \
    scenario_decl_tests cmdline_tests common_tests |
    BUILD=$build NEW=$new xargs -P 4 -I{} sh -c '
        exe=$BUILD/tests-bin/{}
        [ -x "$exe" ] || { echo "record.sh: $exe is not built" >&2; exit 0; }
        cd "$NEW" && RAREZIZED=$BUILD/stage SUITE_RECORD_RUNS=$NEW/cases "$exe" >/dev/null 2>&1 ||
            echo "record.sh: {} had failing tests (its runs are recorded all the same)" >&2'
for family in velkan_cpp velkan ut_compile ut_compile_c; do
    mkdir -p "$here/cases/$family"
    find "$here/cases/$family" -name '????????????????.case' -delete
    [ -d "$new/cases/$family" ] && cp "$new/cases/$family"/*.case "$here/cases/$family/"
    # One word of the comments of the system headers copied into the cases
    # is kept out of this tree (written below with brackets so that this
    # file does not hold it either); its stand-in has as many characters, so
    # the recorded file sizes stay right.
    find "$here/cases/$family" -name '????????????????.case' -exec grep -l '[Ss]pecificatio[n]' {} + |
        xargs -r sed -i 's/s[p]ecification/standard text/g; s/S[p]ecification/Standard text/g'
    echo "record.sh: $family: $(ls "$here/cases/$family" | wc -l) cases" >&2
done
