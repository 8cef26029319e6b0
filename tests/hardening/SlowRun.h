// Whether the tests run several times slower than natively: under a
// sanitizer, or under an emulator (the Windows build under wine, which
// defines QUORLAN_EMULATED). The loops that try every case of a kind then try
// fewer.
#ifndef QUORLAN_TESTS_HARDENING_SLOWRUN_H
#define QUORLAN_TESTS_HARDENING_SLOWRUN_H

#include <cstddef>

namespace quorlan::testing {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(QUORLAN_EMULATED)
constexpr bool kSlowRun = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSlowRun = true;
#else
constexpr bool kSlowRun = false;
#endif
#else
constexpr bool kSlowRun = false;
#endif

// count, or a fraction of it in a slow run.
constexpr size_t Scaled(size_t count, size_t slowDivisor) {
    return kSlowRun ? (count + slowDivisor - 1) / slowDivisor : count;
}

}  // namespace quorlan::testing

#endif
