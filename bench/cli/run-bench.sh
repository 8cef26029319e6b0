#!/usr/bin/env bash
# Compares `quorlan create` with ffmpeg's two passes (palettegen, then
# paletteuse without dithering) on four 60-frame inputs that it makes: a
# photo pan, a sprite over a still picture, a screen recording and a smooth
# gradient. Both GIFs are decoded as a viewer composites them (ImageMagick's
# -coalesce) and compared with the inputs: size, wall time, PSNR over all
# frames, the share of still pixels (never changing in the input) that change
# colour, and the mean SSIM.
#
#   bash bench/cli/run-bench.sh [BUILD_DIR]   (default build/release, made if missing)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
bash scripts/install-deps.sh ffmpeg imagemagick
if [ ! -x "$build/cli/quorlan" ] || [ ! -x "$build/bench/cli/animation_bench_tool" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORLAN_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target quorlan_cli animation_bench_tool >/dev/null
fi
quorlan=$PWD/$build/cli/quorlan
tool=$PWD/$build/bench/cli/animation_bench_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" inputs "$work/in"

seconds() { local now; now=$(date +%s%N); printf '%d.%02d' $(((now - $1) / 1000000000)) $(((now - $1) / 10000000 % 100)); }
measure() {  # INPUT ENCODER SECONDS
  local gif="$work/$1-$2.gif" decoded="$work/decoded-$1-$2"
  mkdir -p "$decoded"
  convert "$gif" -coalesce "PNG32:$decoded/%03d.png"
  read -r psnr shimmer ssim < <("$tool" measure "$work/in/$1" "$decoded")
  printf '| %-8s | %-7s | %9d | %6s | %8s | %9s | %7s |\n' "$1" "$2" "$(stat -c %s "$gif")" "$3" "$psnr" "$shimmer" \
    "$ssim"
}

echo "| input    | encoder | bytes     | time s | PSNR dB  | shimmer % | SSIM    |"
echo "|---|---|---|---|---|---|---|"
for input in pan sprite screen gradient; do
  frames=("$work/in/$input"/*.png)
  start=$(date +%s%N)
  "$quorlan" create -q "$work/$input-quorlan.gif" "${frames[@]}" --delay 10 --dither none >/dev/null
  measure "$input" quorlan "$(seconds "$start")"

  start=$(date +%s%N)
  ffmpeg -v error -y -framerate 10 -i "$work/in/$input/%03d.png" -vf palettegen "$work/$input-palette.png"
  ffmpeg -v error -y -framerate 10 -i "$work/in/$input/%03d.png" -i "$work/$input-palette.png" \
    -lavfi paletteuse=dither=none "$work/$input-ffmpeg.gif"
  measure "$input" ffmpeg "$(seconds "$start")"
done
