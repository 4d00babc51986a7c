#!/usr/bin/env bash
# check-and-write.sh GENERATOR DOC QUORLINT_SOURCES WORK_DIR
# Plays the rule-table generator's check and write modes on copies of DOC.
set -u
gen=$1 doc=$2 sources=$3 work=$4
rm -rf "$work" && mkdir -p "$work" || exit 2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# runs the generator; $status and $out keep what it did
run() { out=$("$gen" "$@" 2>&1); status=$?; }

run --check "$doc" "$sources"
[ "$status" = 0 ] || fail "the document's own table is refused: $out"

# a row changed: refused with the line, then written back as it was
cp "$doc" "$work/changed.md"
line=$(grep -n '^| QVR_60_30 |' "$work/changed.md" | cut -d: -f1)
[ -n "$line" ] || fail "no row QVR_60_30 in the document"
sed -i "${line}s/| Warning |/| Error |/" "$work/changed.md"
cmp -s "$doc" "$work/changed.md" && fail "the row QVR_60_30 was not changed"
run --check "$work/changed.md" "$sources"
[ "$status" = 1 ] || fail "a changed row gives status $status, not 1"
[[ $out == *"changed.md:$line: the rule table differs"* ]] || fail "the changed line is not named: $out"
[[ $out == *"quorlint_rules_doc --write docs/quorlint-rules.md"* ]] || fail "no regenerate command: $out"
run --write "$work/changed.md" "$sources"
[ "$status" = 0 ] || fail "--write ends with $status: $out"
cmp -s "$doc" "$work/changed.md" || fail "--write does not give back the document"
[ -e "$work/changed.md.new" ] && fail "--write leaves its temporary file"

# the table left out, and one row too many: refused
awk '/^<!-- rule table begin -->$/ {print; skip=1; next} /^<!-- rule table end -->$/ {skip=0} !skip' \
    "$doc" >"$work/empty.md"
run --check "$work/empty.md" "$sources"
[ "$status" = 1 ] || fail "an empty table gives status $status, not 1"
sed '/^| QVR_NONE |/p' "$doc" >"$work/extra.md"
run --check "$work/extra.md" "$sources"
[ "$status" = 1 ] || fail "a repeated row gives status $status, not 1"
run --write "$work/empty.md" "$sources"
cmp -s "$doc" "$work/empty.md" || fail "--write does not fill an empty table"

# markers missing or repeated: status 2, the file untouched
grep -v '^<!-- rule table end -->$' "$doc" >"$work/nomarker.md"
cp "$work/nomarker.md" "$work/nomarker.orig"
run --write "$work/nomarker.md" "$sources"
[ "$status" = 2 ] || fail "a missing end marker gives status $status, not 2"
[[ $out == *"must hold one line"* ]] || fail "no marker message: $out"
cmp -s "$work/nomarker.md" "$work/nomarker.orig" || fail "a refused --write changed the file"
{ cat "$doc"; echo '<!-- rule table begin -->'; } >"$work/twice.md"
run --check "$work/twice.md" "$sources"
[ "$status" = 2 ] || fail "a repeated begin marker gives status $status, not 2"

# a source folder that holds no sources is refused rather than read as "no check" everywhere
mkdir -p "$work/nosources"
run --check "$doc" "$work/nosources"
[ "$status" = 2 ] || fail "an empty source folder gives status $status, not 2"

# the status column: a rule named in code is checked, one named only in a
# comment is not; a "/*" inside a literal starts no comment
mkdir -p "$work/fewsources"
cat >"$work/fewsources/checks.cpp" <<'SRC'
// QVR_20_60 named in a line comment only
const char *opener = "/* not a comment";
void f() { report_rule_at(QVR_20_80, nullptr); } /* QVR_20_90 */ int g = '"'; int h = QVR_20_100;
SRC
run --print "$work/fewsources"
[ "$status" = 0 ] || fail "--print ends with $status"
for want in 'QVR_20_60 .*| no check |$' 'QVR_20_70 .*| no check |$' 'QVR_20_80 .*| checked |$' \
            'QVR_20_90 .*| no check |$' 'QVR_20_100 .*| checked |$' 'QVR_10_20 .*| Not yet implemented |$' \
            'QVR_NONE .*| reports nothing |$'; do
    grep -q "^| $want" <<<"$out" || fail "no row matching: $want"
done

[ "$failures" = 0 ] || exit 1
echo "check and write modes: all as expected"
