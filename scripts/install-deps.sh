#!/usr/bin/env bash
# Installs the Debian packages the native build and its tests need, only
# when some are missing (so it is quick and quiet on a machine that has them).
# Waits for the package lock rather than failing when another install runs.
set -euo pipefail
packages=(cmake g++ make pkg-config help2man googletest libgtest-dev libgmock-dev libbenchmark-dev libgif-dev libpng-dev libjpeg62-turbo-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libcli11-dev nlohmann-json3-dev imagemagick)
missing=()
for p in "${packages[@]}" "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}"
fi
