/*
 * Replaces the global allocation operators with ones built on malloc and free. The non-throwing
 * forms go through TakeNothrow, which counts, records and can fail a request; the throwing forms
 * go through Take and leave no record. Every delete form ends in Release, which serves both kinds.
 */
#include "tests/integration/NothrowAllocations.h"

#include <cstdlib>
#include <new>

namespace quorlan::testing {
namespace {

// The library holds a handful of blocks at a time; more means a leak that
// the tests report long before the table fills.
constexpr int32_t kMaxLiveBlocks = 4096;

struct NothrowBlocks {
    // A fixed array, because a growing container would call the replaced operators from within
    // themselves.
    void* live[kMaxLiveBlocks];
    int32_t liveCount = 0;
    int32_t asked = 0;
    int32_t untilFailure = 0;
};

NothrowBlocks blocks;

void* TakeNothrow(std::size_t bytes) {
    ++blocks.asked;
    // Fails once, then disarms itself: from 2, the first call leaves 1 and succeeds, the second
    // reaches 0 and returns null, and later ones succeed.
    if (blocks.untilFailure > 0 && --blocks.untilFailure == 0) return nullptr;
    if (blocks.liveCount == kMaxLiveBlocks) std::abort();
    // malloc may return null for zero bytes, which the caller would take for a failure.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block != nullptr) blocks.live[blocks.liveCount++] = block;
    return block;
}

void* Take(std::size_t bytes) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void Release(void* block) {
    // Searches newest first. Blocks from Take, and null, match nothing and go straight to free.
    for (int32_t i = blocks.liveCount - 1; i >= 0; --i) {
        if (blocks.live[i] == block) {
            // The last entry fills the gap, so order is not kept: releasing A from A, B, C leaves
            // C, B.
            blocks.live[i] = blocks.live[--blocks.liveCount];
            break;
        }
    }
    std::free(block);
}

}  // namespace

void FailNthNothrowAllocation(int32_t n) { blocks.untilFailure = n; }

int32_t NothrowAllocationsAsked() { return blocks.asked; }

int32_t LiveNothrowBlocks() { return blocks.liveCount; }

}  // namespace quorlan::testing

using quorlan::testing::Release;
using quorlan::testing::Take;
using quorlan::testing::TakeNothrow;

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return TakeNothrow(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return TakeNothrow(bytes); }
void* operator new(std::size_t bytes) { return Take(bytes); }
void* operator new[](std::size_t bytes) { return Take(bytes); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
