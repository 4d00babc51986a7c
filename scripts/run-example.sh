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
echo "== velkan_cpp: command-line analysis and listing (script compilation is not built yet)"
(cd "$out" && "$prefix/bin/velkan_cpp" demo.pts demo.h demo -TRACE=time 2>&1)
echo "(exit status $?)"
echo "-- listing demo.lis:"
cat "$out/demo.lis"
