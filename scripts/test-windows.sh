#!/usr/bin/env bash
# Builds the 32-bit Windows DLLs and the test suite with the mingw-w64 cross
# compiler in build/windows and runs everything under wine through CTest: the
# unit tests, the DLLs' export and import tables, the host-object slot tests
# and the comparison of the Windows and native DigestHost. Installs what it
# needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

# wine32 is an i386 package.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd dpkg --add-architecture i386
fi
bash scripts/install-deps.sh wine wine32:i386 g++-mingw-w64-i686-posix googletest

# The native DigestHost and shared library the Windows ones are compared with.
native=build/native
[ -f "$native/CMakeCache.txt" ] || cmake --preset native >/dev/null
cmake --build "$native" -j"$jobs" --target quorlan DigestHost

windows=build/windows
export WINEPREFIX=$root/$windows/wineprefix
cmake --preset mingw >/dev/null
cmake --build "$windows" -j"$jobs"

# Wine, quiet and without a display, in the build's own prefix. A persistent
# server with its services started once lets every test start quickly; it
# ends by itself a minute after the last program.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi
# Detached from this script's output, which it would otherwise hold open. A
# server still up from a run a moment ago serves as well, so its refusal to
# start a second one is no failure.
wineserver -p60 </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1

ctest --test-dir "$windows" --output-on-failure -j"$jobs"
