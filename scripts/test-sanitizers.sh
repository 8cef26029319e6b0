#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# leak checking on and the library's invariant checks armed (build/asan),
# then the tests labelled concurrency under ThreadSanitizer (build/tsan, which
# builds only their programs, listed in concurrency_programs below). Any
# report fails the run: every sanitizer aborts at its first finding.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
concurrency_programs=(concurrency_tests)

# sanitize PRESET BUILD TARGETS CTEST-ARGUMENTS...: the build of a
# CMakePresets.json preset, in its folder BUILD.
sanitize() {
  local preset=$1 build=$2 targets=$3
  shift 3
  cmake --preset "$preset" >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$build" -j"$jobs" --target $targets >"$build/build.log" 2>&1 || { cat "$build/build.log"; return 1; }
  ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@"
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The preset leaves the vptr check off: host objects reach the library as
# bare tables of operations, which a host built by another compiler lays out
# without this compiler's type records, so the check that a call's object has
# the declared dynamic type cannot hold.
sanitize asan-ubsan build/asan all

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
sanitize tsan build/tsan "${concurrency_programs[*]}" -L concurrency --no-tests=error
