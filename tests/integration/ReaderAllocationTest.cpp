// Every non-throwing allocation made while a host reads a file on its
// context fails in turn: the export that met it answers 0, and nothing stays
// allocated or open. Once the failure would come after the last allocation,
// the file reads as it does with plenty of memory.
#include <gtest/gtest.h>

#include "api/Quorlan.h"

#include "tests/doubles/AllocationFaults.h"
#include "tests/support/ExportReading.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

std::vector<int32_t> FirstThreeFrames(int32_t imageCount) {
    std::vector<int32_t> frames;
    for (int32_t i = 0; i < imageCount && i < 3; ++i) frames.push_back(i);
    return frames;
}

bool AllSucceeded(const DeliveredFile& file) {
    if (file.result != 1) return false;
    for (const DeliveredFrame& frame : file.frames)
        if (frame.headerResult != 1 || frame.pixelResult != 1) return false;
    return true;
}

TEST(ReaderAllocation, EveryFailedAllocationFailsItsExportAndReleasesAll) {
    for (const char* name : {"wuffs/muybridge.gif", "wuffs/hippopotamus.interlaced.gif",
                             "gif-test-suite/local-color-table.gif", "gif-test-suite/depth1.gif"}) {
        SCOPED_TRACE(name);
        const std::string path = CorpusPath(name);
        const DeliveredFile plenty = ReadThroughExports(path, FirstThreeFrames);
        ASSERT_TRUE(AllSucceeded(plenty));
        const int descriptors = OpenDescriptorCount();
        const int32_t blocks = LiveAllocations();
        SweepFaults([&](FaultAttempt& turn) {
            const int32_t n = turn.n;
            ReadWriteContext* ctx = initReadWrite();
            ASSERT_NE(ctx, nullptr);
            const int32_t askedBefore = AllocationsAsked();
            FailNthAllocation(n);
            DeliveredFile ours = ReadOnContext(ctx, path, FirstThreeFrames);
            const bool failureMet = AllocationsAsked() - askedBefore >= n;
            FailNthAllocation(0);
            endReadWrite(ctx);
            ASSERT_EQ(OpenDescriptorCount(), descriptors);
            ASSERT_EQ(LiveAllocations(), blocks);
            if (!failureMet) {
                EXPECT_TRUE(AllSucceeded(ours));
                EXPECT_EQ(ours.frames.size(), plenty.frames.size());
                for (size_t i = 0; i < ours.frames.size(); ++i) EXPECT_EQ(ours.frames[i].rows, plenty.frames[i].rows);
                turn.reached = false;
                return;
            }
            EXPECT_FALSE(AllSucceeded(ours));
        });
    }
}

}  // namespace
}  // namespace quorlan::testing
