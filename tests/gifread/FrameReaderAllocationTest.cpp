// The frame reader when memory runs out: its decoder or either row buffer
// cannot be taken. Nothing reaches the host, what was taken is given back
// and the file is closed.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "api/ReadWriteContext.h"
#include "gifread/FrameReader.h"
#include "tests/doubles/FileFaults.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/gifread/LzwStreams.h"
#include "tests/gifwrite/AllocationFaults.h"
#include "tests/support/TestFiles.h"

namespace {

// The reader's only single-object allocation is its decoder.
bool failNextObjectAllocation = false;

}  // namespace

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    if (failNextObjectAllocation) {
        failNextObjectAllocation = false;
        return nullptr;
    }
    try {
        return ::operator new(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace quorlan::testing {
namespace {

// A 2x1 frame of literals, 4-entry global table.
std::string TwoPixelGif() {
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x81, 0, 0};
    gif.resize(gif.size() + 12, 0);
    const Bytes descriptor = {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0};
    gif.insert(gif.end(), descriptor.begin(), descriptor.end());
    const Bytes data = FrameSubBlocks(PackCodes(2, {4, 1, 2, 5}), {255});
    gif.insert(gif.end(), data.begin(), data.end());
    gif.push_back(0x3B);
    const std::string path = TempPath("two-pixels.gif");
    WriteBytes(path, gif);
    return path;
}

TEST(FrameReaderAllocation, FailedAllocationReleasesWhatWasTakenBeforeBegin) {
    const std::string path = TwoPixelGif();
    const struct {
        const char* name;
        bool failDecoder;
        int32_t failArray;  // 1: the index row, 2: the packed row
    } cases[] = {{"decoder", true, 0}, {"index row", false, 1}, {"packed row", false, 2}, {"none", false, 0}};
    for (const auto& c : cases) {
        ResetFileFaults();
        CallLog log;
        RecordingSink sink(log);
        RecordingProgress progress(log);
        ReadWriteContext ctx;
        ctx.width = 2;
        ctx.height = 1;
        ctx.bitsPerPixel = 8;
        const int32_t arraysBefore = LiveArrays();

        failNextObjectAllocation = c.failDecoder;
        FailNthNothrowArrayAllocation(c.failArray);
        const int32_t result = ReadAnimGIFframe(path.c_str(), &sink, &progress, ctx);
        FailNthNothrowArrayAllocation(0);

        const bool failing = c.failDecoder || c.failArray != 0;
        EXPECT_EQ(result, failing ? 0 : 1) << c.name;
        EXPECT_EQ(log.empty(), failing) << c.name;
        EXPECT_FALSE(failNextObjectAllocation) << c.name << ": the decoder was not asked for";
        EXPECT_EQ(LiveArrays(), arraysBefore) << c.name;
        EXPECT_EQ(OpenHandleCount(), 0) << c.name;
    }
}

}  // namespace
}  // namespace quorlan::testing
