#!/usr/bin/env bash
# Runs the installed programs on the bundled examples.
set -uo pipefail
prefix=$1
export RAREZIZED="$prefix"
echo "== velkan_cpp start-up"
"$prefix/bin/velkan_cpp"
echo "(exit status $?)"
