/*
 * Counts calls of both non-throwing operators in one shared counter and returns null for the call
 * whose number is armed. The others go to the throwing operators, whose bad_alloc becomes null.
 */
#include "tests/hardening/FailingAllocation.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace quorlan::testing {
namespace {

std::atomic<int> allocations{0};
// 0 means disarmed, as the count is raised before it is compared.
std::atomic<int> failAt{0};

// True when this allocation is the one to fail.
bool CountAllocation() { return ++allocations == failAt.load(); }

}  // namespace

void ResetAllocations() {
    // Disarmed first, so the restarted count cannot meet the old number.
    failAt = 0;
    allocations = 0;
}

void FailNthAllocation(int n) { failAt = n; }

int AllocationCount() { return allocations; }

}  // namespace quorlan::testing

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    if (quorlan::testing::CountAllocation()) return nullptr;
    try {
        return ::operator new(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    if (quorlan::testing::CountAllocation()) return nullptr;
    try {
        return ::operator new[](bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
