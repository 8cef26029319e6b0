#!/usr/bin/env bash
# Makes the packages and checks them. The Debian packages (libquorlan0,
# libquorlan-dev, quorlan) come from the distribution build in build/packages
# (made as scripts/test-install.sh makes it); lintian must find no errors
# and no warnings, and dpkg installs them into a scratch root with a scratch
# copy of the package database (so the machine's own stays untouched), the
# installed command runs, and purging them leaves nothing behind. The Windows zip comes
# from scripts/make-windows-zip.sh; it must hold what its README lists, and a
# host program built against its contents with mingw-w64 as the README says
# must import no DLL but quorlan.dll and system ones, and read a corpus GIF
# under wine as the native one does (wine and build/native come from
# scripts/test-windows.sh). Installs what it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# dpkg-dev and file are what CPack scans the libraries with.
bash scripts/install-deps.sh lintian dpkg-dev file zip unzip
gif=$root/tests/corpus/wuffs/muybridge.gif
work=$root/build/package-test
rm -rf "$work"
mkdir -p "$work"

build=build/packages
cmake --preset packages >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/libquorlan0_*.deb "$build"/libquorlan-dev_*.deb "$build"/quorlan_*.deb)
for deb in "${debs[@]}"; do
  echo "$(basename "$deb"):"
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print "  " $6 ($7 ? " " $7 " " $8 : "")}'
done

# lintian exits nonzero on errors and warnings; its notes are shown too.
echo "lintian:"
lintian --display-info --tag-display-limit 0 "${debs[@]}" 2>&1 | grep -v 'running with root privileges' || true
lintian --tag-display-limit 0 --fail-on error,warning "${debs[@]}" >/dev/null 2>&1

# The scratch database still names the machine's packages, so dependencies
# resolve; scripts run outside a chroot and triggers (ldconfig, man-db)
# wait, since the scratch root holds no system to run them in.
scratch=$work/dpkg
mkdir -p "$scratch/root"
cp -a /var/lib/dpkg "$scratch/admin"
rm -f "$scratch"/admin/lock*
dpkg=(dpkg --admindir="$scratch/admin" --instdir="$scratch/root" --force-script-chrootless --no-triggers)
"${dpkg[@]}" -i "${debs[@]}" >/dev/null
for package in libquorlan0 libquorlan-dev quorlan; do
  dpkg-query --admindir="$scratch/admin" -W -f='${Status}\n' "$package" | grep -qx 'install ok installed'
done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
LD_LIBRARY_PATH=$scratch/root/usr/lib/$multiarch "$scratch/root/usr/bin/quorlan" info "$gif" >/dev/null
"${dpkg[@]}" --purge quorlan libquorlan-dev libquorlan0 >/dev/null
left=$(find "$scratch/root" -mindepth 1)
[ -z "$left" ] || { echo "Purging left: $left"; exit 1; }
echo "The Debian packages install, work and purge cleanly"

# The Windows zip. The host is built with the README's recipe: it links the
# import library by its file name, as an MSVC host links quorlan.lib, and the
# compiler's runtime statically.
zip=$(bash scripts/make-windows-zip.sh)
unzip -q "$zip" -d "$work/zip"
unzipped=$(ls -d "$work"/zip/quorlan-*-win32)
echo "$(basename "$zip"):"
(cd "$unzipped" && find . -not -type d | sort | sed 's|^\./|  |')
for file in README.txt LICENSE.txt COPYRIGHT.txt bin/quorlan.dll bin/colourreducer.dll lib/libquorlan.dll.a \
  lib/quorlan.def include/quorlan/Quorlan.h include/quorlan/HostInterfaces.h include/quorlan/ColourReducer.h; do
  [ -f "$unzipped/$file" ] || { echo "The zip lacks $file"; exit 1; }
done

host=$unzipped/bin/first_frame.exe
i686-w64-mingw32-g++-posix -std=c++17 -static-libgcc -static-libstdc++ -static -I"$unzipped/include" \
  tests/readme/FirstFrame.cpp "$unzipped/lib/libquorlan.dll.a" -o "$host"
# A mingw runtime DLL (libgcc, libstdc++, winpthread) would have to ship
# with the program; Windows has the system ones.
imports=$(i686-w64-mingw32-objdump -p "$host" | sed -n 's/^\s*DLL Name: //p')
echo "first_frame.exe imports:" $imports
for dll in $imports; do
  case ${dll,,} in
    quorlan.dll | kernel32.dll | msvcrt.dll) ;;
    *) echo "The host program needs $dll"; exit 1 ;;
  esac
done

c++ -std=c++17 -o "$work/first_frame" tests/readme/FirstFrame.cpp -I"$unzipped/include" \
  -L"$root/build/native" -lquorlan -Wl,-rpath,"$root/build/native"
# Wine, quiet and without a display, in the prefix of the Windows test build
# (made here when missing).
export WINEPREFIX=$root/build/windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi
wine "$host" "Z:$gif" </dev/null | tr -d '\r' >"$work/windows.txt"
"$work/first_frame" "$gif" >"$work/native.txt"
cmp "$work/native.txt" "$work/windows.txt"
echo "A host built against the Windows zip reads as the native one does"
