#!/usr/bin/env bash
# Checks in bison's report of the declaration grammar that every raw-text
# capture (function bodies, asm texts, parenthesised and bracketed template
# words) is reduced in a state of its own, by default and without reading a
# look-ahead token, so that the capture starts right at the scanner.
#
#   check_captures.sh BISON GRAMMAR WORK_DIR
set -euo pipefail
bison=${1:?bison}
grammar=${2:?grammar}
work=${3:?work folder}
mkdir -p "$work"
"$bison" --report=state --report-file="$work/decl_gram.output" -o "$work/decl_gram.check.cpp" "$grammar" 2>/dev/null
awk '
function finish() {
    if (capture != "") {
        ++found[capture]
        if (shifts > 0 || others > 0 || !by_default) {
            printf "state %s: %s is reduced only after a look-ahead\n", state, capture
            bad = 1
        }
    }
    capture = ""; shifts = 0; others = 0; by_default = 0
}
/^State [0-9]+$/ { finish(); state = $2; next }
/shift, and go to state/ { ++shifts; next }
/reduce using rule/ {
    if ($0 ~ /\((asm|body|paren|bracket)_capture\)/) {
        capture = $NF; gsub(/[()]/, "", capture)
        by_default = $1 == "$default"
    } else
        ++others
    next
}
END {
    finish()
    n = split("asm_capture body_capture paren_capture bracket_capture", names, " ")
    for (i = 1; i <= n; ++i)
        if (!found[names[i]]) { printf "no state reduces %s\n", names[i]; bad = 1 }
    exit bad
}' "$work/decl_gram.output"
