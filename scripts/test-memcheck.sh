#!/usr/bin/env bash
# The native test programs, and the fuzz targets over their regression
# inputs and the corpus, under Valgrind's memcheck, which reports a read of
# memory nothing wrote. The sanitizer builds do not; without memcheck such a
# read shows only as a result that changes from one run to the next. CTest
# runs them, a test per program, from the native build's memcheck folder
# (cmake/Memcheck.cmake says which programs and with what options). Any
# report fails the run, and the memcheck log of each program that failed is
# printed.
set -euo pipefail
cd "$(dirname "$0")/.."
# memcheck needs the C library's debugging symbols for its start-up redirections.
bash scripts/install-deps.sh valgrind libc6-dbg
jobs=$(nproc)
build=build/native
cmake --preset native >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
memcheck=$build/memcheck
temporary=$memcheck/Testing/Temporary
# Logs of an earlier run would be taken for this one's.
rm -f "$temporary"/MemoryChecker.*.log "$temporary"/LastTestsFailed*.log

output=$memcheck/memcheck.log
if ! ctest --test-dir "$memcheck" -T memcheck --no-tests=error --output-on-failure -j"$jobs" >"$output" 2>&1; then
  cat "$output"
  # Each line names a failed test as number:name; memcheck's log is numbered alike.
  for failed in "$temporary"/LastTestsFailed*.log; do
    [ -f "$failed" ] || continue
    while IFS=: read -r number name; do
      echo "memcheck: $name failed; memcheck's log:"
      cat "$temporary/MemoryChecker.$number.log"
    done <"$failed"
  done
  exit 1
fi
# CTest counts the reports of a program that exited as if all were well,
# such as a child process's, under "Memory checking results:".
if sed -n '/^Memory checking results:/,$p' "$output" | grep -q ' - [0-9]'; then
  cat "$output"
  for log in "$temporary"/MemoryChecker.*.log; do
    if [ -s "$log" ]; then
      echo "memcheck: $log:"
      cat "$log"
    fi
  done
  exit 1
fi
programs=$(ctest --test-dir "$memcheck" -N | grep -c '_tests$')
fuzz_targets=$(ctest --test-dir "$memcheck" -N | grep -c ': fuzz_.*_runner$')
echo "memcheck: $programs test programs and $fuzz_targets fuzz targets, no reports"
