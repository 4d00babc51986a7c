#!/usr/bin/env bash
# One-command set-up on a fresh Debian 12 machine (run as root):
#   scripts/quickstart.sh example   install packages, build, install, run an example
#   scripts/quickstart.sh test      install packages, build with sanitizers, run all tests
#   scripts/quickstart.sh clang     install packages, compile the programs with clang-19 (no tests)
# JOBS=N runs N compilations and tests at a time (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-example}
case "$mode" in
  example | test | clang) ;;
  *)
    echo "usage: $0 example|test|clang" >&2
    exit 2
    ;;
esac
jobs=${JOBS:-$(nproc)}
case "$jobs" in
  '' | *[!0-9]* | 0*)
    echo "$0: JOBS must be a positive number, not '$jobs'" >&2
    exit 2
    ;;
esac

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
  clang)
    # Keeps the sources building with Clang, which the fuzz targets need:
    # the programs and libraries without tests, without optimisation or
    # debug information (the compilers' errors are what this build is for).
    cmake -S . -B build-clang -G Ninja -DSUITE_TESTS=OFF \
          -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 \
          -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0
    cmake --build build-clang -j "$jobs"
    ;;
esac
