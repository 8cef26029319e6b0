#!/usr/bin/env bash
# Makes the Windows zip (quorlan-<version>-win32.zip) from a Release
# cross-build of the two DLLs alone in build/windows-zip, and prints its
# path, alone on the output. Builds no tests, so it needs neither the corpus
# nor wine. Installs what it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh g++-mingw-w64-i686-posix zip >&2

build=build/windows-zip
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DQUORLAN_BUILD_TESTS=OFF -DQUORLAN_BUILD_BENCHMARKS=OFF -DQUORLAN_BUILD_CLI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -f "$build"/quorlan-*-win32.zip
(cd "$build" && cpack -G ZIP >/dev/null)
ls "$root/$build"/quorlan-*-win32.zip
