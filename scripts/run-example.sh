#!/usr/bin/env bash
# Runs the installed programs on the bundled examples. The drivers that
# velkan_cpp and velkan write are compiled with the small test run time of
# the source tree (tests/runtime) and the example's system under test, then
# run; their reports are printed. Ends with status 1 when a step failed.
set -uo pipefail
prefix=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
export RAREZIZED="$prefix"
runtime="$here/tests/runtime"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0

# status WHAT STATUS: prints the exit status and remembers a failure.
status() {
  echo "(exit status $2)"
  [ "$2" -eq 0 ] || { echo "!! $1 failed"; failed=1; }
}

# report FILE: the driver's report, then how many checks passed and failed.
report() {
  echo "-- report $(basename "$1"):"
  cat "$1"
  local pass fail
  pass=$(grep -c ' PASS' "$1") || true
  fail=$(grep -c ' FAIL' "$1") || true
  echo "-- summary: $((pass + fail)) check(s), $pass passed, $fail failed"
  [ "$fail" -eq 0 ] || failed=1
}

# scenario COMPILER DRIVER-EXT BUILD...: compiles examples/scenario/demo.pts
# with demo.h into the driver drv.<ext>, builds it with the command after
# the extension (run in the example's folder) and runs it.
scenario() {
  local compiler=$1 ext=$2 dir="$out/$1"
  shift 2
  mkdir -p "$dir"
  cp "$here/examples/scenario/demo.pts" "$here/examples/scenario/demo.h" "$here/examples/scenario/demo.c" "$dir/"
  (cd "$dir" && "$prefix/bin/$compiler" demo.pts demo.h drv 2>&1)
  status "$compiler" $?
  [ -f "$dir/drv.$ext" ] || return
  echo "-- $*"
  (cd "$dir" && "$@" 2>&1)
  status "compiling the driver" $?
  [ -x "$dir/driver" ] || return
  echo "-- ./driver"
  (cd "$dir" && ./driver 2>&1)
  status "the driver" $?
  report "$dir/drv.rio"
}

echo "== kandrel: link file of the Ada sources in examples/ada"
"$prefix/bin/kandrel" "$out/ada.lnk" "$here/examples/ada"
status kandrel $?
cat "$out/ada.lnk"

echo
echo "== velkan_cpp: C++ test driver of examples/scenario/demo.pts for demo.h"
scenario velkan_cpp cc g++ -std=c++17 -I "$runtime" drv.cc "$runtime/tp_runtime.cpp" demo.c -lpthread -o driver

echo
echo "== velkan: C test driver of the same script"
scenario velkan c gcc -std=c99 -I "$runtime" drv.c "$runtime/tp_runtime.c" demo.c -lpthread -o driver

echo
echo "== quorlint: rule check of examples/quorlint/demo.c"
(cd "$here/examples/quorlint" && XVLTGT="$here/examples/quorlint" "$prefix/bin/quorlint" demo.c "$out/demo" defs.h c.opp \
   -STD_INCL=/usr/include,/usr/include/x86_64-linux-gnu)
status quorlint $?
n=$(grep -c "<trap" "$out/demo.xob" 2>/dev/null) || true
echo "-- result file demo.xob: ${n:-0} violation record(s)"
exit $failed
