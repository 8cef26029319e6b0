#!/usr/bin/env bash
# Compares how `quorlan extract` (indexed PNGs, one per frame as delivered) and
# `quorlan extract --composite` (RGBA PNGs of the screen) write PNG frames
# with ffmpeg writing every frame as PNG (`ffmpeg -i IN.gif OUT%03d.png`, its
# default threads, and with -threads 1). Inputs: the corpus' large animation
# and photograph, and three 60-frame animations `quorlan create` makes from the
# benchmark tool's photo pan, sprite over a still and screen recording. For
# each it prints wall time (median of RUNS runs, 5 by default) and total PNG
# bytes, and each quorlan figure divided by ffmpeg's.
#
#   bash bench/cli/extract-bench.sh [BUILD_DIR] [RUNS]   (default build/release, made if missing)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
runs=${2:-5}
bash scripts/install-deps.sh ffmpeg
if [ ! -x "$build/cli/quorlan" ] || [ ! -x "$build/bench/cli/animation_bench_tool" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORLAN_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j3 --target quorlan_cli animation_bench_tool >/dev/null
fi
quorlan=$PWD/$build/cli/quorlan
tool=$PWD/$build/bench/cli/animation_bench_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gifs=(tests/corpus/wuffs/gifplayer-muybridge.gif tests/corpus/wuffs/harvesters.gif)
"$tool" inputs "$work/in" >/dev/null
for input in pan sprite screen; do
  "$quorlan" create -q "$work/$input.gif" "$work/in/$input"/*.png --delay 10 >/dev/null
  gifs+=("$work/$input.gif")
done

# Runs the command RUNS times into an empty folder $work/out; prints the
# median wall time in seconds, then the folder's PNG bytes.
measure() {
  local times=() start
  for _ in $(seq "$runs"); do
    rm -rf "$work/out"
    mkdir "$work/out"
    start=$(date +%s%N)
    "$@" >/dev/null
    times+=($(($(date +%s%N) - start)))
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  printf '%d.%03d %d\n' $((median / 1000000000)) $((median / 1000000 % 1000)) \
    "$(cat "$work/out"/*.png | wc -c)"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "| file | frames | writer | time s | PNG bytes | time / ffmpeg | time / ffmpeg -threads 1 | bytes / ffmpeg |"
echo "|---|---|---|---|---|---|---|---|"
for gif in "${gifs[@]}"; do
  name=$(basename "$gif" .gif)
  read -r ff_time ff_bytes < <(measure ffmpeg -v error -i "$gif" -fps_mode passthrough "$work/out/%03d.png")
  frames=$(find "$work/out" -name '*.png' | wc -l)
  read -r ff1_time ff1_bytes < <(measure ffmpeg -v error -threads 1 -i "$gif" -threads 1 -fps_mode passthrough \
    "$work/out/%03d.png")
  row() {  # WRITER TIME BYTES
    printf '| %s | %d | %s | %s | %d | %s | %s | %s |\n' "$name" "$frames" "$1" "$2" "$3" "$(ratio "$2" "$ff_time")" \
      "$(ratio "$2" "$ff1_time")" "$(ratio "$3" "$ff_bytes")"
  }
  row ffmpeg "$ff_time" "$ff_bytes"
  row "ffmpeg -threads 1" "$ff1_time" "$ff1_bytes"
  row "quorlan extract" $(measure "$quorlan" extract -q "$gif" "$work/out" --force)
  row "quorlan extract --composite" $(measure "$quorlan" extract -q "$gif" "$work/out" --force --composite)
done
