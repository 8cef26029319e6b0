#!/usr/bin/env bash
# Compares `quorlan optimise` with `gifsicle -O3` on every animation (GIF of
# more than one image) of the test corpus: bytes of the input, of gifsicle's
# output and of quorlan's, and whether quorlan's shows what the input shows,
# as quorlan's own compositing (extract --composite) and ImageMagick's
# -coalesce decode both (pixels, and with ImageMagick each picture's delay). Ends
# with the median and the largest ratio of quorlan's bytes to gifsicle's.
#
#   bash bench/cli/optimise-bench.sh [BUILD_DIR]   (default build/release, made if missing)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
bash scripts/install-deps.sh gifsicle imagemagick
if [ ! -x "$build/cli/quorlan" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORLAN_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target quorlan_cli >/dev/null
fi
quorlan=$PWD/$build/cli/quorlan
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What a GIF shows, one line a picture: a checksum of its pixels and, from
# ImageMagick, how long it is shown. A frame that shows what the one before
# it shows is part of that picture, as optimise merges such frames.
merged() { awk '$1 != last { if (NR > 1) print last, total; last = $1; total = 0 } { total += $2 } END { print last, total }'; }
composited() {
  rm -rf "$work/frames" && "$quorlan" extract -q --composite "$1" "$work/frames" >/dev/null &&
    for png in "$work/frames"/*.png; do echo "$(md5sum <"$png" | cut -c1-32) 0"; done | merged | md5sum | cut -c1-32
}
coalesced() {
  rm -rf "$work/coalesced" && mkdir "$work/coalesced" &&
    convert "$1" -coalesce -alpha on "$work/coalesced/%04d.rgba" 2>/dev/null &&
    paste -d' ' <(for f in "$work/coalesced"/*.rgba; do md5sum <"$f" | cut -c1-32; done) \
      <(identify -format '%T\n' "$1" 2>/dev/null) | merged | md5sum | cut -c1-32
}
same() { [ "$1" = "$2" ] && echo same || echo DIFFERS; }

echo "| file | input bytes | gifsicle -O3 | quorlan | quorlan / gifsicle | shows the same (quorlan, ImageMagick) |"
echo "|---|---|---|---|---|---|"
ratios=()
while IFS= read -r gif; do
  images=$("$quorlan" info --json "$gif" 2>/dev/null | sed -n 's/.*"images": *\([0-9]*\).*/\1/p' | head -1)
  [ "${images:-0}" -gt 1 ] || continue
  name=${gif#tests/corpus/}
  gifsicle -O3 "$gif" -o "$work/gifsicle.gif" 2>/dev/null || { echo "| $name | gifsicle failed |"; continue; }
  if ! "$quorlan" optimise -q "$gif" "$work/quorlan.gif" >"$work/summary" 2>"$work/error"; then
    printf '| %s | %d | %d | refused: %s | | |\n' "$name" "$(stat -c %s "$gif")" "$(stat -c %s "$work/gifsicle.gif")" \
      "$(sed 's/^quorlan: //; s/|/-/g' "$work/error" | tail -1)"
    continue
  fi
  ours=$(stat -c %s "$work/quorlan.gif") theirs=$(stat -c %s "$work/gifsicle.gif")
  kept=$(grep -q 'kept as it was' "$work/summary" && echo ' (input kept)' || true)
  ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')
  ratios+=("$ratio")
  ownCheck=$(same "$(composited "$gif")" "$(composited "$work/quorlan.gif")")
  magickCheck=$(same "$(coalesced "$gif")" "$(coalesced "$work/quorlan.gif")")
  printf '| %s | %d | %d | %d%s | %s | %s, %s |\n' "$name" "$(stat -c %s "$gif")" "$theirs" "$ours" "$kept" "$ratio" \
    "$ownCheck" "$magickCheck"
done < <(find tests/corpus -name '*.gif' | sort)
printf "%s\n" "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END {
  median = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
  printf "\nquorlan / gifsicle -O3 over %d animations: median %.3f, largest %.3f\n", NR, median, r[NR] }'
