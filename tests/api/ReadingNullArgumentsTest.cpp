// A null where a reading export must read or write a value fails the call:
// it returns 0, opens no file, calls no host object and writes no output, but
// for the image count that a failed file header read always reports (-1, as
// for a file that cannot be opened). The context keeps what it held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "tests/api/ExportContextTest.h"
#include "tests/doubles/FileFaults.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/support/GifBuilder.h"

namespace quorlan::testing {
namespace {

constexpr int32_t kUntouched = 77;

// The four outputs of a header call, any one of which a case leaves out.
struct Outputs {
    int32_t values[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    int32_t* pointer(int output, int missing) { return output == missing ? nullptr : &values[output]; }
};

class ReadingNullArguments : public ExportContextTest {
protected:
    void SetUp() override {
        ExportContextTest::SetUp();
        if (HasFatalFailure()) return;
        path = GifBuilder().header().screen(4, 4, WithTable(4)).table(4).image(0, 0, 1, 1).trailer().write("n.gif");
        int32_t width = 0, height = 0, count = 0, loop = 0;
        ASSERT_EQ(ReadFileHeader(path.c_str(), &width, &height, &count, &loop, ctx), 1);
        int32_t left = 0, top = 0, transparent = 0, delay = 0;
        ASSERT_EQ(ReadFrameHeader(path.c_str(), 0, &sink, &left, &top, &transparent, &delay, ctx), 1);
        log.clear();
        ResetFileFaults();
    }
    void TearDown() override {
        // What the refused calls left: the frame selected before them, its
        // one row.
        log.clear();
        EXPECT_EQ(ReadAnimGIFframe(path.c_str(), &sink, nullptr, ctx), 1);
        EXPECT_EQ(log.size(), 1u);
        ExportContextTest::TearDown();
    }

    std::string path;
    CallLog log;
    RecordingSink sink{log};
};

// Path, then width, height, imageCount and loopCount.
TEST_F(ReadingNullArguments, FileHeaderRefusesAMissingPathOrOutput) {
    constexpr int kPath = -1;
    constexpr int kImageCount = 2;
    for (int missing = kPath; missing < 4; ++missing) {
        Outputs out;
        EXPECT_EQ(ReadFileHeader(missing == kPath ? nullptr : path.c_str(), out.pointer(0, missing),
                                 out.pointer(1, missing), out.pointer(2, missing), out.pointer(3, missing), ctx),
                  0)
            << missing;
        for (int output = 0; output < 4; ++output) {
            const int32_t expected = output == kImageCount && missing != kImageCount ? -1 : kUntouched;
            EXPECT_EQ(out.values[output], expected) << missing << ", output " << output;
        }
        EXPECT_EQ(FileCallCount(FileCall::kOpen), 0) << missing;
    }
}

// Path, sink, then left, top, transparentIndex and delay.
TEST_F(ReadingNullArguments, FrameHeaderRefusesAMissingPathSinkOrOutput) {
    constexpr int kPath = -2;
    constexpr int kSink = -1;
    for (int missing = kPath; missing < 4; ++missing) {
        Outputs out;
        EXPECT_EQ(ReadFrameHeader(missing == kPath ? nullptr : path.c_str(), 0, missing == kSink ? nullptr : &sink,
                                  out.pointer(0, missing), out.pointer(1, missing), out.pointer(2, missing),
                                  out.pointer(3, missing), ctx),
                  0)
            << missing;
        for (int output = 0; output < 4; ++output)
            EXPECT_EQ(out.values[output], kUntouched) << missing << ", output " << output;
        EXPECT_EQ(Names(log), std::vector<std::string>()) << missing;
        EXPECT_EQ(FileCallCount(FileCall::kOpen), 0) << missing;
    }
}

TEST_F(ReadingNullArguments, PixelsRefuseAMissingPathOrSink) {
    RecordingProgress progress(log);
    EXPECT_EQ(ReadAnimGIFframe(nullptr, &sink, &progress, ctx), 0);
    EXPECT_EQ(ReadAnimGIFframe(path.c_str(), nullptr, &progress, ctx), 0);
    EXPECT_EQ(Names(log), std::vector<std::string>());
    EXPECT_EQ(FileCallCount(FileCall::kOpen), 0);
}

}  // namespace
}  // namespace quorlan::testing
