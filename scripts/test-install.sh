#!/usr/bin/env bash
# Builds the libraries and the command as a distribution would (for /usr,
# without tests or benchmarks) in build/packages, installs them into a
# staging folder with DESTDIR, and checks the installed files: every header
# compiles on its own, the manual page is there, and a host program built
# outside the source tree, once with the CMake package and once with
# pkg-config, reads a corpus GIF through the staged libraries, as does the
# staged command. Installs what it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh

build=build/packages
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORLAN_BUILD_TESTS=OFF -DQUORLAN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

work=$root/build/install-test
stage=$work/stage
rm -rf "$work"
DESTDIR=$stage cmake --install "$build" >/dev/null
libdir=$(dirname "$(find "$stage/usr/lib" -name libquorlan.so)")
include=$stage/usr/include/quorlan
echo "Installed:"
(cd "$stage" && find . -not -type d | sort | sed 's|^\.||')

for header in $(cd "$include" && find . -name '*.h' | sort); do
  echo "#include \"${header#./}\"" | c++ -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I"$include" -x c++ -
done
zcat "$stage/usr/share/man/man1/quorlan.1.gz" | grep -c '^\.TH QUORLAN "1"' >/dev/null

# The staged libraries stand in for the system's: the programs find them
# through the library path, and the linker finds the colour reducer, which
# the GIF library needs, through -rpath-link.
export LD_LIBRARY_PATH=$libdir
gif=$root/tests/corpus/wuffs/muybridge.gif

cmake -S tests/install -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$stage/usr" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-rpath-link,$libdir" >/dev/null
cmake --build "$work/cmake-host" >/dev/null
"$work/cmake-host/first_frame" "$gif" >"$work/cmake-host.txt"

export PKG_CONFIG_PATH=$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR=$stage
# shellcheck disable=SC2046
c++ -std=c++17 -o "$work/pkg-config-host" tests/readme/FirstFrame.cpp $(pkg-config --cflags --libs quorlan) \
  -Wl,-rpath-link,"$libdir"
"$work/pkg-config-host" "$gif" >"$work/pkg-config-host.txt"

cat "$work/cmake-host.txt"
grep -Eq '^[0-9]+ images on a [0-9]+ x [0-9]+ screen$' "$work/cmake-host.txt"
cmp "$work/cmake-host.txt" "$work/pkg-config-host.txt"
"$stage/usr/bin/quorlan" info "$gif" >/dev/null
echo "The installed libraries, headers and command work"
