#!/usr/bin/env bash
# Cross-builds the library and the tests that need no giflib or libpng for
# 64-bit ARM (aarch64, little-endian) and IBM Z (s390x, big-endian) with
# Debian's cross compilers in build/cross-<triple>, and runs them under
# qemu-user through CTest, with the comparison of each build's DigestHost
# against the native one. Installs what it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
triples=(aarch64-linux-gnu s390x-linux-gnu)
bash scripts/install-deps.sh qemu-user googletest "${triples[@]/#/g++-}"

# The native DigestHost and shared library the cross-built ones are compared with.
native=build/native
[ -f "$native/CMakeCache.txt" ] || cmake --preset native >/dev/null
cmake --build "$native" -j"$jobs" --target quorlan DigestHost

for triple in "${triples[@]}"; do
  build=build/cross-$triple
  cmake --preset "cross-$triple" >/dev/null
  cmake --build "$build" -j"$jobs" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
  ctest --test-dir "$build" --output-on-failure -j"$jobs"
done
