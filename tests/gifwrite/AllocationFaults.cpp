/*
 * Replaces the global array operators with malloc and free while counting live arrays. Both forms
 * of new[] go through TakeArray, but the countdown to a failure runs in the nothrow form alone.
 */
#include "tests/gifwrite/AllocationFaults.h"

#include <cstdlib>
#include <new>

namespace quorlan::testing {
namespace {

int32_t allocationsUntilFailure = 0;
int32_t liveArrays = 0;

void* TakeArray(std::size_t bytes) {
    // One byte stands in for zero, as malloc(0) may return null, which would look like a failure.
    void* array = std::malloc(bytes == 0 ? 1 : bytes);
    if (array != nullptr) ++liveArrays;
    return array;
}

}  // namespace

void FailNthNothrowArrayAllocation(int32_t n) { allocationsUntilFailure = n; }

int32_t LiveArrays() { return liveArrays; }

}  // namespace quorlan::testing

using quorlan::testing::allocationsUntilFailure;
using quorlan::testing::liveArrays;

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    // The countdown stops at 0, so one request fails and later ones succeed.
    if (allocationsUntilFailure > 0 && --allocationsUntilFailure == 0) return nullptr;
    return quorlan::testing::TakeArray(bytes);
}

void* operator new[](std::size_t bytes) {
    void* array = quorlan::testing::TakeArray(bytes);
    if (array == nullptr) throw std::bad_alloc();
    return array;
}

void operator delete[](void* array) noexcept {
    if (array == nullptr) return;
    --liveArrays;
    std::free(array);
}

void operator delete[](void* array, std::size_t) noexcept { operator delete[](array); }
