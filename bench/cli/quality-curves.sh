#!/usr/bin/env bash
# Size against quality of `quorlan create` and three peers on the benchmark
# tool's four 60-frame inputs (a photo pan, a sprite over a still picture, a
# screen recording and a smooth gradient). For each input it makes GIFs with
# quorlan at each point of QUORLAN_POINTS, with gifski at -Q 10 to 100, with
# gifsicle -O3 --lossy=N applied to quorlan's default output, and with
# ffmpeg's palettegen (max_colors 16 to 256) then paletteuse without
# dithering (SSIM marks its dithering down more than the banding it hides:
# its default, sierra2_4a, scores lower on every input where it dithers).
# Each GIF is decoded as a viewer composites it (ImageMagick's -coalesce) and
# its mean SSIM (and PSNR) against the inputs measured. Writes into
# bench/cli/results/: quality-curves.md (a table per input),
# quality-curves.csv, and a plot per input, quality-curves-INPUT.png (bytes,
# log scale, against SSIM from 0.80 to 1.00; points below are off it). Each
# encoder's line joins the points that none of its others beats.
#
#   bash bench/cli/quality-curves.sh [BUILD_DIR]   (default build/release, made if missing)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}

# Extra options of `quorlan create`, one string a point: its quality levels
# (100, the default, first), and three of them with ordered dithering.
QUORLAN_POINTS=(
  ""
  "--quality 90"
  "--quality 80"
  "--quality 70"
  "--quality 60"
  "--quality 50"
  "--quality 40"
  "--quality 30"
  "--quality 20"
  "--quality 10"
  "--dither ordered"
  "--quality 60 --dither ordered"
  "--quality 30 --dither ordered"
)
GIFSKI_QUALITIES=(10 20 30 40 50 60 70 80 90 100)
GIFSICLE_LOSSY=(20 40 60 80 120 160 200)
FFMPEG_COLOURS=(16 32 64 128 256)

bash scripts/install-deps.sh ffmpeg imagemagick gifsicle gnuplot-nox
gifski_cache=$HOME/.cache/quorlan-bench
gifski=$gifski_cache/node_modules/gifski/bin/debian/gifski
[ -x "$gifski" ] || npm install --silent --prefix "$gifski_cache" gifski@1.7.1
if [ ! -x "$build/cli/quorlan" ] || [ ! -x "$build/bench/cli/animation_bench_tool" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORLAN_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j4 --target quorlan_cli animation_bench_tool >/dev/null
fi
quorlan=$PWD/$build/cli/quorlan
tool=$PWD/$build/bench/cli/animation_bench_tool
results=$PWD/bench/cli/results
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$results"
"$tool" inputs "$work/in"

# Decodes GIF, measures it against INPUT's frames and adds a row to the CSV.
# Each input frame (10 cs long) is matched with the frame on screen halfway
# through it, since gifski shows frames it made alike as one longer frame.
measure() {  # INPUT ENCODER SETTING GIF
  local decoded="$work/decoded" frames
  rm -rf "$decoded"
  mkdir "$decoded"
  convert "$4" -coalesce "PNG32:$decoded/shown-%03d.png"
  frames=$(find "$work/in/$1" -name '*.png' | wc -l)
  identify -format '%T\n' "$4" | awk -v frames="$frames" '
    { end[NR - 1] = (NR > 1 ? end[NR - 2] : 0) + $1 }
    END {
      for (i = shown = 0; i < frames; ++i) {
        while (shown < NR - 1 && end[shown] <= 10 * i + 5) ++shown
        printf "%03d %03d\n", shown, i
      }
    }' |
    while read -r shown i; do ln -s "shown-$shown.png" "$decoded/$i.png"; done
  read -r psnr _ ssim < <("$tool" measure "$work/in/$1" "$decoded")
  echo "$1,$2,\"$3\",$(stat -c %s "$4"),$ssim,$psnr" >>"$work/curves.csv"
}

echo "input,encoder,setting,bytes,ssim,psnr_db" >"$work/curves.csv"
inputs=(pan sprite screen gradient)
for input in "${inputs[@]}"; do
  frames=("$work/in/$input"/*.png)
  out="$work/$input"
  mkdir "$out"
  for i in "${!QUORLAN_POINTS[@]}"; do
    read -ra options <<<"${QUORLAN_POINTS[$i]}"
    "$quorlan" create -q "$out/quorlan-$i.gif" "${frames[@]}" --delay 10 "${options[@]}" >/dev/null
    measure "$input" quorlan "${QUORLAN_POINTS[$i]:-(default)}" "$out/quorlan-$i.gif"
  done
  "$quorlan" create -q "$out/default.gif" "${frames[@]}" --delay 10 >/dev/null
  for quality in "${GIFSKI_QUALITIES[@]}"; do
    "$gifski" -q --fps 10 -Q "$quality" -o "$out/gifski-$quality.gif" "${frames[@]}"
    measure "$input" gifski "-Q $quality" "$out/gifski-$quality.gif"
  done
  for lossy in "${GIFSICLE_LOSSY[@]}"; do
    gifsicle -O3 --lossy="$lossy" "$out/default.gif" -o "$out/gifsicle-$lossy.gif"
    measure "$input" gifsicle "-O3 --lossy=$lossy" "$out/gifsicle-$lossy.gif"
  done
  for colours in "${FFMPEG_COLOURS[@]}"; do
    ffmpeg -v error -y -framerate 10 -i "$work/in/$input/%03d.png" -vf palettegen=max_colors="$colours" \
      "$out/palette-ffmpeg-$colours.png"
    ffmpeg -v error -y -framerate 10 -i "$work/in/$input/%03d.png" -i "$out/palette-ffmpeg-$colours.png" \
      -lavfi paletteuse=dither=none "$out/ffmpeg-$colours.gif"
    measure "$input" ffmpeg "max_colors=$colours" "$out/ffmpeg-$colours.gif"
  done
done
cp "$work/curves.csv" "$results/quality-curves.csv"

{
  echo "# Size against quality"
  echo
  echo "Made by \`bench/cli/quality-curves.sh\` with $("$gifski" --version), $(gifsicle --version | head -1),"
  echo "$(ffmpeg -version | head -1 | cut -d' ' -f1-3) and $(convert -version | head -1 | cut -d' ' -f2-3). SSIM: the"
  echo "mean over all frames of the 11 x 11 Gaussian-window SSIM of red, green and blue, composited on black."
  echo "gifsicle's rows are quorlan's default output passed through it; ffmpeg's use no dithering."
  for input in "${inputs[@]}"; do
    echo
    echo "## $input"
    echo
    echo "| encoder | setting | bytes | SSIM | PSNR dB |"
    echo "|---|---|---|---|---|"
    awk -F, -v input="$input" \
      '$1 == input { gsub(/"/, "", $3); print "| " $2 " | " $3 " | " $4 " | " $5 " | " $6 " |" }' "$work/curves.csv"
  done
} >"$results/quality-curves.md"

for input in "${inputs[@]}"; do
  plot="set terminal pngcairo size 900,600 font 'sans,10'; set output '$results/quality-curves-$input.png'"
  plot+="; set title '$input: bytes against mean SSIM'; set xlabel 'SSIM'; set ylabel 'bytes'"
  plot+="; set xrange [0.80:1.00]; set logscale y; set grid; set key top left; plot"
  colour=0
  for encoder in quorlan gifski gifsicle ffmpeg; do
    # All the encoder's points, and a line through those that none of its
    # others beats on both bytes and SSIM.
    colour=$((colour + 1))
    points="$work/$input-$encoder.dat" front="$work/$input-$encoder-front.dat"
    awk -F, -v input="$input" -v encoder="$encoder" '$1 == input && $2 == encoder { print $5, $4 }' \
      "$work/curves.csv" | sort -gr >"$points"
    awk 'NR == 1 || $2 < least { least = $2; print }' "$points" | sort -g >"$front"
    plot+=" '$points' using 1:2 with points linecolor $colour pointtype $colour notitle,"
    plot+=" '$front' using 1:2 with linespoints linecolor $colour pointtype $colour title '$encoder',"
  done
  gnuplot -e "${plot%,}"
done
cat "$results/quality-curves.md"
