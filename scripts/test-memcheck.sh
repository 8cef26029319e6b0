#!/usr/bin/env bash
# The native test programs, and the fuzz targets over their regression
# inputs and the corpus, under Valgrind's memcheck, which reports a read of
# memory nothing wrote. The sanitizer builds do not; without memcheck such a
# read shows only as a result that changes from one run to the next. The
# damaged-file sweep is left out: under memcheck it takes many times the
# rest, and its findings go into the fuzz regression inputs run here. Any
# report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
# memcheck needs the C library's debugging symbols for its start-up redirections.
bash scripts/install-deps.sh valgrind libc6-dbg
jobs=$(nproc)
build=build/native
cmake --preset native >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
corpus=$PWD/tests/corpus
logs=$build/memcheck
mkdir -p "$logs"

# The programs that replace operator new keep their own, and memcheck sees
# their memory through malloc.
memcheck=(valgrind --quiet --error-exitcode=99 --soname-synonyms=somalloc=nouserintercepts --track-origins=yes)

# check LOG PROGRAM ARGUMENTS...: prints the log when the program fails or
# memcheck reports anything.
check() {
  local log=$1
  shift
  if ! (cd "$build" && "${memcheck[@]}" "$@") >"$log" 2>&1; then
    echo "memcheck: $* failed:"
    cat "$log"
    return 1
  fi
}

runs=()
while IFS= read -r program; do
  runs+=("$program")
done < <(cd "$build" && find tests -name '*_tests' -type f -executable ! -name damaged_file_tests | sort)

failed=0
running=0
start() {
  local log=$logs/$(basename "$1").log
  check "$log" "$@" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
}
for program in "${runs[@]}"; do start "$program"; done
for name in read lzw write; do start "tests/hardening/fuzz_${name}_runner" "$PWD/fuzz/regressions/$name" "$corpus"; done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then exit 1; fi
echo "memcheck: ${#runs[@]} test programs and 3 fuzz targets, no reports"
