#!/usr/bin/env bash
# Runs the installed programs on the bundled examples.
set -uo pipefail
prefix=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
export RAREZIZED="$prefix"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "== kandrel: link file of the Ada sources in examples/ada"
"$prefix/bin/kandrel" "$out/ada.lnk" "$here/examples/ada"
echo "(exit status $?)"
cat "$out/ada.lnk"

echo
echo "== velkan_cpp: reading examples/scenario/demo.pts (generation is not built yet)"
cp "$here/examples/scenario/demo.pts" "$here/examples/scenario/demo.h" "$out/"
(cd "$out" && "$prefix/bin/velkan_cpp" demo.pts demo.h demo -TRACE=time 2>&1)
echo "(exit status $?)"
echo "-- listing demo.lis:"
cat "$out/demo.lis"

echo
echo "== quorlint: rule check of examples/quorlint/demo.c"
(cd "$here/examples/quorlint" && XVLTGT="$here/examples/quorlint" "$prefix/bin/quorlint" demo.c "$out/demo" defs.h c.opp \
   -STD_INCL=/usr/include,/usr/include/x86_64-linux-gnu)
echo "(exit status $?)"
n=$(grep -c "<trap" "$out/demo.xob" 2>/dev/null) || true
echo "-- result file demo.xob: ${n:-0} violation record(s)"
