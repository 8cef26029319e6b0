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

# sanitize BUILD FLAGS TARGETS CTEST-ARGUMENTS...
sanitize() {
  local build=$1 flags=$2 targets=$3
  shift 3
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLAN_BUILD_BENCHMARKS=OFF -DQUORLAN_INVARIANT_CHECKS=ON \
    -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer" -DCMAKE_C_FLAGS="$flags -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$build" -j"$jobs" --target $targets >"$build/build.log" 2>&1 || { cat "$build/build.log"; return 1; }
  ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@"
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Host objects reach the library as bare tables of operations, which a host
# built by another compiler lays out without this compiler's type records, so
# the check that a call's object has the declared dynamic type stays off.
sanitize build/asan "-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all" all

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
sanitize build/tsan "-fsanitize=thread" "${concurrency_programs[*]}" -L concurrency --no-tests=error
