#!/usr/bin/env bash
# quorlint over real C sources nobody here wrote: every .c file of the given
# folders and files, each checked on its own. A run fails on a crash or
# another status than 0, on a sanitizer finding on the standard error
# stream, or on a result file that is not well-formed XML. At the end the
# script prints the number of files, the failures and the traps (violation
# records of the checked files themselves, system headers left out) per
# rule, most frequent first. A file that includes a header the include
# folders do not hold ends with status 4 after closing its result file: it
# is counted apart (its result file must be well formed all the same).
#
#   benchmarks/real-code-traps.sh [-s STAGE_DIR] [-i STD_INCL] [-a ARG]... PATH...
#
# Each -a adds an argument to every quorlint run (-a -CHECKSYSINCLUDE).
# STAGE_DIR defaults to build/stage; STD_INCL (comma-separated system
# include folders) to /usr/include,/usr/include/x86_64-linux-gnu. Example:
#   apt-get download newlib-source && dpkg-deb -x newlib-source_*.deb nl
#   tar xJf nl/usr/src/newlib/newlib-*.tar.xz
#   benchmarks/real-code-traps.sh -i newlib-*/newlib/libc/include \
#       newlib-*/newlib/libc/string newlib-*/newlib/libc/stdlib
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
stage=$here/build/stage
incl=/usr/include,/usr/include/x86_64-linux-gnu
extra=()
while getopts "s:i:a:" opt; do
    case $opt in
    s) stage=$OPTARG ;;
    i) incl=$OPTARG ;;
    a) extra+=("$OPTARG") ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-s STAGE_DIR] [-i STD_INCL] [-a ARG]... PATH..." >&2; exit 2; }
stage=$(cd "$stage" && pwd) || { echo "no stage directory" >&2; exit 2; }
command -v python3 >/dev/null || { echo "missing: python3" >&2; exit 2; }
# the include folders as absolute paths (the checks run in other folders)
abs_incl=
IFS=, read -ra dirs <<<"$incl"
for d in "${dirs[@]}"; do
    a=$(cd "$d" 2>/dev/null && pwd) || { echo "no include folder $d" >&2; exit 2; }
    abs_incl=${abs_incl:+$abs_incl,}$a
done
export RAREZIZED="$stage"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ana"
: >"$work/ana/defs.h"
printf -- '--gcc\n' >"$work/ana/c.opp"

files=()
for p in "$@"; do
    if [ -d "$p" ]; then
        while IFS= read -r f; do files+=("$f"); done < <(find "$p" -maxdepth 1 -name '*.c' -type f | sort)
    elif [ -f "$p" ]; then
        files+=("$p")
    fi
done

failed=0
missing=0
: >"$work/traps.txt"
for f in "${files[@]}"; do
    dir=$(cd "$(dirname "$f")" && pwd)
    base=$(basename "$f")
    (cd "$dir" && env XVLTGT="$work" "$stage/bin/quorlint" "$base" "$work/result" defs.h c.opp \
        -STD_INCL="$abs_incl" ${extra[@]+"${extra[@]}"} >"$work/out.txt" 2>"$work/err.txt")
    status=$?
    problem=
    if [ "$status" = 4 ] && grep -q "fatal error: '.*' file not found" "$work/err.txt"; then
        missing=$((missing + 1))
        echo "missing header: $f: $(grep -m1 'fatal error' "$work/err.txt")" >&2
    elif [ "$status" != 0 ]; then
        problem="status $status"
    fi
    if [ -n "$problem" ]; then
        :
    elif grep -qE 'runtime error|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer' "$work/err.txt"; then
        problem="sanitizer finding"
    elif ! python3 - "$work/result.xob" >>"$work/traps.txt" 2>"$work/xml.txt" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
# the traps of the checked file (number 1); system headers carry others
for trap in root.iter('trap'):
    pos = trap.find('position')
    if pos is not None and pos.get('filenum') == '1':
        print(trap.get('name'))
PY
    then
        problem="result file not well formed: $(head -c 200 "$work/xml.txt")"
    fi
    if [ -n "$problem" ]; then
        failed=$((failed + 1))
        echo "FAILED $f: $problem" >&2
        tail -n 3 "$work/err.txt" >&2
    fi
done

printf '%d files, %d failed, %d stopped at a missing header, %d traps\n' "${#files[@]}" "$failed" "$missing" \
    "$(wc -l <"$work/traps.txt")"
sort "$work/traps.txt" | uniq -c | sort -k1,1nr -k2 | awk '{ printf "  %-12s %7d\n", $2, $1 }'
[ "$failed" = 0 ]
