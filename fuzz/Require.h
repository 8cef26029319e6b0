// Stops a fuzz target at a broken promise, so that the fuzzer keeps the
// input as a crash.
#ifndef QUORLAN_FUZZ_REQUIRE_H
#define QUORLAN_FUZZ_REQUIRE_H

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quorlan::fuzz {

[[noreturn]] inline void Broken(const std::string& promise) {
    std::fprintf(stderr, "broken: %s\n", promise.c_str());
    std::abort();
}

// Takes a plain string so that checks in loops cost no allocation.
inline void Require(bool holds, const char* promise) {
    if (!holds) Broken(promise);
}

}  // namespace quorlan::fuzz

#endif
