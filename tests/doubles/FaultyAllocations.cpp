// The allocation double of AllocationFaults.h. Every block comes from malloc,
// so the sanitizers still see each one and its release.
#include <cstdlib>
#include <mutex>
#include <new>

#include "tests/doubles/AllocationFaults.h"

namespace quorlan::testing {
namespace {

// The library holds a handful of blocks at a time; more means a leak that
// the tests report long before the table fills.
constexpr int32_t kMaxLiveBlocks = 4096;

// The first liveCount entries of live are the held blocks, in no particular order. The array is
// fixed because a growing container would free its old storage through Release, which locks this
// same mutex.
struct NothrowBlocks {
    std::mutex mutex;
    void* live[kMaxLiveBlocks];
    int32_t liveCount = 0;
    int32_t asked = 0;
    int32_t untilFailure = 0;
};

// Built on first use, so allocations made during static initialization find it ready.
NothrowBlocks& Blocks() {
    static NothrowBlocks blocks;
    return blocks;
}

void* TakeNothrow(std::size_t bytes) {
    NothrowBlocks& blocks = Blocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    ++blocks.asked;
    // With untilFailure at 2, the next call lowers it to 1 and goes on, and the one after reaches
    // 0 and returns null. It then stays at 0, so later calls succeed.
    if (blocks.untilFailure > 0 && --blocks.untilFailure == 0) return nullptr;
    if (blocks.liveCount == kMaxLiveBlocks) std::abort();
    // malloc(0) may return null, which callers would take for a failure.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block != nullptr) blocks.live[blocks.liveCount++] = block;
    return block;
}

// Serves the throwing operators and leaves the counts alone, so the tests' own strings and vectors
// don't disturb them.
void* Take(std::size_t bytes) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void Release(void* block) {
    if (block == nullptr) return;
    NothrowBlocks& blocks = Blocks();
    {
        std::lock_guard<std::mutex> lock(blocks.mutex);
        for (int32_t i = blocks.liveCount - 1; i >= 0; --i) {
            if (blocks.live[i] == block) {
                // The last entry fills the gap: with 5 held and slot 1 released, slot 4 moves to
                // slot 1. A block from Take is not found and is simply freed.
                blocks.live[i] = blocks.live[--blocks.liveCount];
                break;
            }
        }
    }
    // Freed only after its entry is gone; otherwise another thread could receive the same address
    // and list it twice.
    std::free(block);
}

}  // namespace

void FailNthAllocation(int32_t n) {
    std::lock_guard<std::mutex> lock(Blocks().mutex);
    Blocks().untilFailure = n;
}

int32_t AllocationsAsked() {
    std::lock_guard<std::mutex> lock(Blocks().mutex);
    return Blocks().asked;
}

int32_t LiveAllocations() {
    std::lock_guard<std::mutex> lock(Blocks().mutex);
    return Blocks().liveCount;
}

}  // namespace quorlan::testing

using quorlan::testing::Release;
using quorlan::testing::Take;
using quorlan::testing::TakeNothrow;

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return TakeNothrow(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return TakeNothrow(bytes); }
void* operator new(std::size_t bytes) { return Take(bytes); }
void* operator new[](std::size_t bytes) { return Take(bytes); }
// A delete does not tell which operator new supplied the block, so all forms go through Release,
// which looks it up.
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
