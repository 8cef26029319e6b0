#!/usr/bin/env bash
# Compares `quorlan optimise` with `gifsicle -O3` on every animation (GIF of
# more than one image) of the test corpus: bytes of the input, of gifsicle's
# output and of quorlan's, and whether quorlan's shows what the input shows,
# as quorlan's own compositing (extract --composite) and ImageMagick's
# -coalesce decode both (pixels, and with ImageMagick each picture's delay);
# then the same for each animation written whole (every frame the full
# screen) by quorlan create --no-optimise. Each table ends with the median and
# the largest ratio of quorlan's bytes to gifsicle's.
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

# One row: GIF's name, its bytes, gifsicle's and quorlan's, and the checks.
compare() {  # NAME GIF
  gifsicle -O3 "$2" -o "$work/gifsicle.gif" 2>/dev/null || { echo "| $1 | gifsicle failed |"; return; }
  if ! "$quorlan" optimise -q "$2" "$work/quorlan.gif" >"$work/summary" 2>"$work/error"; then
    printf '| %s | %d | %d | refused: %s | | |\n' "$1" "$(stat -c %s "$2")" "$(stat -c %s "$work/gifsicle.gif")" \
      "$(sed 's/^quorlan: //; s/|/-/g' "$work/error" | tail -1)"
    return
  fi
  local ours theirs kept ratio
  ours=$(stat -c %s "$work/quorlan.gif") theirs=$(stat -c %s "$work/gifsicle.gif")
  kept=$(grep -q 'kept as it was' "$work/summary" && echo ' (input kept)' || true)
  ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')
  echo "$ratio" >>"$work/ratios"
  printf '| %s | %d | %d | %d%s | %s | %s, %s |\n' "$1" "$(stat -c %s "$2")" "$theirs" "$ours" "$kept" "$ratio" \
    "$(same "$(composited "$2")" "$(composited "$work/quorlan.gif")")" \
    "$(same "$(coalesced "$2")" "$(coalesced "$work/quorlan.gif")")"
}
summary() {
  sort -n "$work/ratios" | awk '{ r[NR] = $1 } END {
    median = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
    printf "\nquorlan / gifsicle -O3 over %d animations: median %.3f, largest %.3f\n\n", NR, median, r[NR] }'
  rm -f "$work/ratios"
}
header() {
  echo "| file | input bytes | gifsicle -O3 | quorlan | quorlan / gifsicle | shows the same (quorlan, ImageMagick) |"
  echo "|---|---|---|---|---|---|"
}

animations=()
while IFS= read -r gif; do
  images=$("$quorlan" info --json "$gif" 2>/dev/null | sed -n 's/.*"images": *\([0-9]*\).*/\1/p' | head -1)
  [ "${images:-0}" -gt 1 ] && animations+=("$gif")
done < <(find tests/corpus -name '*.gif' | sort)

echo "The corpus' animations as they are:"
echo
header
for gif in "${animations[@]}"; do compare "${gif#tests/corpus/}" "$gif"; done
summary

# Already optimised files leave little to find; written whole, every frame
# the full screen, they show what each optimiser does.
echo "The same written whole by quorlan create --no-optimise:"
echo
header
for gif in "${animations[@]}"; do
  "$quorlan" create -q "$work/whole.gif" "$gif" --no-optimise >/dev/null 2>&1 || continue
  compare "${gif#tests/corpus/}, whole" "$work/whole.gif"
done
summary
