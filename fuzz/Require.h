// Stops a fuzz target at a broken promise, so that the fuzzer keeps the
// input as a crash.
#ifndef QUORLAN_FUZZ_REQUIRE_H
#define QUORLAN_FUZZ_REQUIRE_H

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quorlan::fuzz {

inline void Require(bool holds, const std::string& promise) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", promise.c_str());
    std::abort();
}

}  // namespace quorlan::fuzz

#endif
