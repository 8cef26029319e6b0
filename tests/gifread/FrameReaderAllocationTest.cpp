// The frame reader when memory runs out: the file's buffer, its decoder or
// either row buffer cannot be taken. Nothing reaches the host, what was taken is given back
// and the file is closed.
#include <gtest/gtest.h>

#include <string>

#include "context/ReadWriteContext.h"
#include "gifread/FrameReader.h"
#include "tests/doubles/AllocationFaults.h"
#include "tests/doubles/FileFaults.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/gifread/LzwStreams.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/TestFiles.h"
#include "tests/gifread/ExportAnswer.h"

namespace quorlan::testing {
namespace {
// A 2x1 frame of literals, 4-entry global table.
std::string TwoPixelGif() {
    return GifBuilder()
        .header()
        .screen(2, 1, 0x81)
        .raw(Bytes(12, 0))
        .descriptor(0, 0, 2, 1)
        .raw(FrameSubBlocks(PackCodes(2, {4, 1, 2, 5}), {255}))
        .trailer()
        .write("two-pixels.gif");
}

TEST(FrameReaderAllocation, FailedAllocationReleasesWhatWasTakenBeforeBegin) {
    const std::string path = TwoPixelGif();
    const auto read = [&path](CallLog& log) {
        RecordingSink sink(log);
        RecordingProgress progress(log);
        ReadWriteContext ctx;
        ctx.width = 2;
        ctx.height = 1;
        ctx.bitsPerPixel = 8;
        return ExportAnswer(ReadAnimGIFframe(path.c_str(), &sink, &progress, ctx));
    };
    ResetFileFaults();
    CallLog cleanLog;
    const int32_t askedBefore = AllocationsAsked();
    ASSERT_EQ(read(cleanLog), 1);
    // The file's buffer, the decoder, the index row and the packed row.
    const int32_t allocations = AllocationsAsked() - askedBefore;
    EXPECT_EQ(allocations, 4);
    EXPECT_FALSE(cleanLog.empty());

    SweepFaults(
        [&](FaultAttempt& turn) {
            const int n = turn.n;
            ResetFileFaults();
            CallLog log;
            const int32_t liveBefore = LiveAllocations();
            const int32_t asked = AllocationsAsked();
            FailNthAllocation(n);
            const int32_t result = read(log);
            FailNthAllocation(0);

            EXPECT_EQ(result, 0);
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(LiveAllocations(), liveBefore);
            EXPECT_EQ(OpenHandleCount(), 0);
            turn.reached = AllocationsAsked() - asked >= n;
        },
        allocations);
}

}  // namespace
}  // namespace quorlan::testing
