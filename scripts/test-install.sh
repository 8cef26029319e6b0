#!/usr/bin/env bash
# Builds the libraries and the command as a distribution would (for /usr,
# without tests or benchmarks) in build/packages, installs them into another
# prefix, build/install-test/prefix, as a user who installs anywhere would
# (`cmake --install --prefix`), and checks the installed tree: every header
# compiles on its own as <quorlan/NAME.h>, nothing but quorlan/ lies in its
# include folder, the manual pages give every command's options, the
# libraries and the command carry only relative search paths, and, once the
# tree is moved elsewhere, a host program built outside the source tree, once
# with the CMake package and once with pkg-config, reads a corpus GIF, as does
# the installed command. Nothing helps them find the libraries but what the
# install gives them. Installs what it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh

build=build/packages
cmake --preset packages >/dev/null
cmake --build "$build" -j"$(nproc)"

work=$root/build/install-test
prefix=$work/prefix
rm -rf "$work"
cmake --install "$build" --prefix "$prefix" >/dev/null
echo "Installed:"
(cd "$prefix" && find . -not -type d | sort | sed 's|^\.||')

[ "$(ls "$prefix/include")" = quorlan ] || { echo "include/ holds more than quorlan/"; exit 1; }
for header in "$prefix"/include/quorlan/*.h; do
  echo "#include <quorlan/$(basename "$header")>" | c++ -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I"$prefix/include" -x c++ -
done
bash tests/cli/check-manual-pages.sh "$prefix/bin/quorlan" "$prefix/share/man/man1"

libdir=$(dirname "$(find "$prefix" -name libquorlan.so)")
runpath() { readelf -d "$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p'; }
[ "$(runpath "$libdir/libquorlan.so")" = '$ORIGIN' ] || { echo "libquorlan's RUNPATH: $(runpath "$libdir/libquorlan.so")"; exit 1; }
[ "$(runpath "$prefix/bin/quorlan")" = "\$ORIGIN/../${libdir#"$prefix/"}" ] || {
  echo "quorlan's RUNPATH: $(runpath "$prefix/bin/quorlan")"
  exit 1
}

# Moved after installing, the tree must work as well where it lands.
mv "$prefix" "$work/moved"
prefix=$work/moved
libdir=$(dirname "$(find "$prefix" -name libquorlan.so)")
gif=$root/tests/corpus/wuffs/muybridge.gif
unset LD_LIBRARY_PATH

cmake -S tests/install -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/cmake-host" >/dev/null
"$work/cmake-host/first_frame" "$gif" >"$work/cmake-host.txt"

# shellcheck disable=SC2046
c++ -std=c++17 -o "$work/pkg-config-host" tests/readme/FirstFrame.cpp \
  $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs quorlan)
# A program linked with pkg-config's flags alone finds the library as any
# program finds one outside the system's folders: through the library path.
LD_LIBRARY_PATH=$libdir "$work/pkg-config-host" "$gif" >"$work/pkg-config-host.txt"

cat "$work/cmake-host.txt"
grep -Eq '^[0-9]+ images on a [0-9]+ x [0-9]+ screen$' "$work/cmake-host.txt"
cmp "$work/cmake-host.txt" "$work/pkg-config-host.txt"
"$prefix/bin/quorlan" info "$gif" >/dev/null
"$prefix/bin/quorlan" --version
echo "The installed libraries, headers and command work where they are installed"
