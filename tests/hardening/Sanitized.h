// Whether this build runs under a sanitizer, which makes every case several
// times slower: the loops that try every case of a kind then try fewer.
#ifndef QUORLAN_TESTS_HARDENING_SANITIZED_H
#define QUORLAN_TESTS_HARDENING_SANITIZED_H

namespace quorlan::testing {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// count, or a fraction of it under a sanitizer.
constexpr int Scaled(int count, int sanitizedDivisor) {
    return kSanitized ? (count + sanitizedDivisor - 1) / sanitizedDivisor : count;
}

}  // namespace quorlan::testing

#endif
