#!/usr/bin/env bash
# Builds everything and runs every test: the native library, its tests and
# the command-line host, then those tests again under Valgrind's memcheck;
# the 32-bit Windows DLLs and their tests under wine;
# the 64-bit ARM and IBM Z (big-endian) builds and their tests under qemu;
# the install, with host programs built against it; the Debian packages and
# the Windows zip; the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer and the concurrency tests under ThreadSanitizer;
# and a short run of each fuzz target. Checks the test corpus first, then
# installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/check-corpus.sh
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset native
cmake --build build/native -j"$jobs"
ctest --test-dir build/native --output-on-failure -j"$jobs"
bash scripts/test-memcheck.sh
bash scripts/test-windows.sh
bash scripts/test-cross.sh
bash scripts/test-install.sh
bash scripts/test-packages.sh
bash scripts/test-sanitizers.sh
bash scripts/test-fuzz.sh
