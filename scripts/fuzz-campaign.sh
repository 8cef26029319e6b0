#!/usr/bin/env bash
# A fuzzing campaign: the three libFuzzer targets of fuzz/ (read, lzw, write)
# side by side, each for SECONDS.
#
#   bash scripts/fuzz-campaign.sh SECONDS [WORKERS [FOLDER]]
#
# Builds build-fuzz/ with clang, AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer. Each target keeps the inputs it finds in
# FOLDER/corpus-TARGET/ (default FOLDER: build-fuzz/campaign, so a later
# campaign goes on from there), starts from the GIF corpus (tests/corpus), and writes
# every input that crashes, leaks, hangs or runs out of memory into
# FOLDER/crashes-TARGET/. With WORKERS above 1 each target runs that many
# processes and goes on past a crash; with 1 it stops at the first. At the end
# it prints each target's executions, coverage and crashes, and fails when
# any target found one. Minimise a crash with
#   build-fuzz/fuzz/fuzz_TARGET -minimize_crash=1 -runs=100000 CRASH
# and keep it in fuzz/regressions/TARGET/ (with a line in its README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz-campaign.sh SECONDS [WORKERS [FOLDER]]}
workers=${2:-1}
folder=${3:-build-fuzz/campaign}
corpus=tests/corpus

bash scripts/install-deps.sh clang-14 libfuzzer-14-dev python3

# The library's invariant checks are armed, so a broken one is a crash too.
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_read fuzz_lzw fuzz_write >/dev/null

mkdir -p "$folder"
rm -rf "$folder/start"
python3 fuzz/make-starting-corpus.py "$corpus" "$folder/start"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

targets=(read lzw write)
declare -A options=(
  [read]="-max_len=65536 -dict=fuzz/gif.dict"
  [lzw]="-max_len=16384"
  [write]="-max_len=16384"
)
if [ "$workers" -gt 1 ]; then
  parallel="-fork=$workers -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1"
else
  parallel=""
fi

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$folder/corpus-$target" "$folder/crashes-$target"
  # shellcheck disable=SC2086
  build-fuzz/fuzz/fuzz_$target "$folder/corpus-$target" "$folder/start/$target" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$folder/crashes-$target/" ${options[$target]} $parallel \
    >"$folder/log-$target.txt" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
done
# A fuzzer process that crashed or was stopped left its scratch folder behind.
for scratch in /dev/shm/quorlan-fuzz-* /tmp/quorlan-fuzz-*; do
  [ -d "$scratch" ] && ! kill -0 "${scratch##*-}" 2>/dev/null && rm -rf "$scratch"
done

# libFuzzer's last status line holds the executions so far and the coverage:
# "#EXECS ... cov: EDGES ft: FEATURES corp: INPUTS ...".
for target in "${targets[@]}"; do
  last=$(grep -aE '^#[0-9]+' "$folder/log-$target.txt" | tail -n 1 || true)
  execs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$last")
  cov=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  crashes=$(find "$folder/crashes-$target" -type f | wc -l)
  echo "$target: ${execs:-0} executions in ${seconds}s, coverage ${cov:-?} edges, ${ft:-?} features," \
    "$(find "$folder/corpus-$target" -type f | wc -l) inputs kept, $crashes crashes"
  [ "$crashes" -eq 0 ] || status=1
done
[ "$status" -eq 0 ] || echo "see $folder/log-*.txt and $folder/crashes-*/"
exit "$status"
