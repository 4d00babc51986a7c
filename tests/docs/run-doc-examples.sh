#!/usr/bin/env bash
# Runs the examples of one user document, in the order the document shows them.
#
#   tests/docs/run-doc-examples.sh DOC.md STAGE_DIR TESTS_BIN_DIR WORK_DIR
#
# A fenced block is an example when the line right before its opening fence is
# one of these comments:
#   <!-- file: PATH -->            the block is written to WORK_DIR/PATH
#   <!-- run: DIR -->              the block is run by bash -e in WORK_DIR/DIR and
#   <!-- run: DIR status=N -->     must end with status 0 (or N)
#   <!-- expect -->                every non-blank line of the block must occur, as
#                                  it stands, in the output of the latest run
#   <!-- expect-not -->            no non-blank line of the block may occur there
# The runs see `src` (the source tree), RAREZIZED (the installation tree) and a
# PATH that starts with the installation's bin/ and the test programs' folder.
# Any other block is an illustration and is not run.
set -uo pipefail
doc=$1 stage=$(cd "$2" && pwd) testsbin=$(cd "$3" && pwd) work=$4
src=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work" && mkdir -p "$work" || exit 2
work=$(cd "$work" && pwd)
export src RAREZIZED="$stage" PATH="$stage/bin:$testsbin:$PATH"

failures=0 examples=0 lineno=0 pending= fence= body= last_out= last_where=
fail() { echo "$doc:$1: $2" >&2; failures=$((failures + 1)); }

# Acts on one example block once its closing fence is read.
finish_block() {
    local start=$1 kind=${pending%% *} arg=
    [[ $pending == *" "* ]] && arg=${pending#* }
    examples=$((examples + 1))
    case $kind in
    file)
        case $arg in /*|*..*|'') fail "$start" "bad file name \"$arg\""; return ;; esac
        mkdir -p "$work/$(dirname "$arg")" && printf '%s' "$body" >"$work/$arg" ||
            fail "$start" "cannot write $arg"
        ;;
    run)
        local dir=${arg%% *} want=0 status
        [[ $arg == *status=* ]] && want=${arg##*status=}
        [ -n "$dir" ] || dir=.
        mkdir -p "$work/$dir" || { fail "$start" "cannot make $dir"; return; }
        printf '%s' "$body" >"$work/.run-$start.sh" || { fail "$start" "cannot write the run"; return; }
        last_out=$(cd "$work/$dir" && bash -e "$work/.run-$start.sh" </dev/null 2>&1)
        status=$?
        last_where=$start
        if [ "$status" != "$want" ]; then
            fail "$start" "the run ended with status $status (expected $want); its output:"
            printf '%s\n' "$last_out" | tail -n 40 >&2
        fi
        ;;
    expect|expect-not)
        [ -n "$last_where" ] || { fail "$start" "no run before this block"; return; }
        local line bad=0
        while IFS= read -r line; do
            [[ $line =~ ^[[:space:]]*$ ]] && continue
            if [ "$kind" = expect ] && [[ $last_out != *"$line"* ]]; then
                fail "$start" "the run of line $last_where does not print: $line"; bad=1
            elif [ "$kind" = expect-not ] && [[ $last_out == *"$line"* ]]; then
                fail "$start" "the run of line $last_where prints: $line"
            fi
        done <<<"$body"
        if [ "$bad" = 1 ]; then
            printf '%s\n' "--- output of that run:" "$last_out" | tail -n 60 >&2
        fi
        ;;
    *) fail "$start" "unknown example kind \"$kind\"" ;;
    esac
}

fence_pat='^(```+|~~~+)'
marker_pat='^<!--[[:space:]]*(file|run|expect-not|expect)(:[[:space:]]*(.*[^[:space:]]))?[[:space:]]*-->[[:space:]]*$'
marker=
start=0
while IFS= read -r line || [ -n "$line" ]; do
    lineno=$((lineno + 1))
    if [ -n "$fence" ]; then
        if [[ $line == "$fence"* && ${line#"$fence"} =~ ^[[:space:]]*$ ]]; then
            fence=
            [ -n "$pending" ] && finish_block "$start"
            pending=
        elif [ -n "$pending" ]; then
            body+="$line"$'\n'
        fi
        continue
    fi
    if [[ $line =~ $fence_pat ]]; then
        fence=${BASH_REMATCH[1]}
        pending=$marker body= start=$lineno
        marker=
        continue
    fi
    if [[ $line =~ $marker_pat ]]; then
        marker="${BASH_REMATCH[1]}${BASH_REMATCH[3]:+ ${BASH_REMATCH[3]}}"
    elif [[ ! $line =~ ^[[:space:]]*$ ]]; then
        marker=
    fi
done <"$doc"
[ -z "$fence" ] || fail "$start" "a fenced block is not closed"
[ "$examples" -gt 0 ] || fail 0 "no examples found"
[ "$failures" -eq 0 ] || { echo "$doc: $failures failure(s) in $examples example blocks" >&2; exit 1; }
echo "$doc: $examples example blocks, all as shown"
