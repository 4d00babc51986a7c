#!/usr/bin/env bash
# One-command set-up on a fresh Debian 12 machine (run as root):
#   scripts/quickstart.sh example   install packages, build, install, run an example
#   scripts/quickstart.sh test      install packages, build with sanitizers, run all tests
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-example}

packages=(build-essential cmake ninja-build pkg-config git ccache
          qt6-base-dev qt6-l10n-tools flex bison
          libgtest-dev libgmock-dev libbenchmark-dev
          libclang-19-dev llvm-19-dev clang-19 gnat avr-libc arduino-core-avr libclang-rt-19-dev
          postgresql-15 libpq-dev zlib1g-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
# The compiler cache keys on paths relative to the checkout, so a fresh clone
# in another folder reuses what an earlier build of the same sources compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
case "$mode" in
  example)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF \
          -DCMAKE_INSTALL_PREFIX="$PWD/install"
    cmake --build build -j "$jobs"
    cmake --install build
    export RAREZIZED="$PWD/install"
    scripts/run-example.sh "$PWD/install"
    ;;
  test)
    # line tables only (-g1): the sanitizers' reports keep their file and
    # line, the build takes under half the disk full debug information takes
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=ON \
          -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
          -DCMAKE_INSTALL_PREFIX="$PWD/build-test/install"
    cmake --build build-test -j "$jobs"
    cmake --install build-test
    ctest --test-dir build-test --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: $0 example|test" >&2
    exit 2
    ;;
esac
