// GetFrameControl reports the facts of the selected frame only, and refuses
// without writing anything when no frame is selected or an output is missing.
// (SetFrameDisposal is tested with the frame writer, on the bytes it writes.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "tests/api/ExportContextTest.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/support/GifBuilder.h"

namespace quorlan::testing {
namespace {

// Lies outside the values expected here, 0 to 2, so an output that still holds 77 was not written.
constexpr int32_t kUntouched = 77;

struct Facts {
    int32_t result = kUntouched;
    int32_t disposalMethod = kUntouched;
    int32_t transparencyFlag = kUntouched;
    int32_t hasControlExtension = kUntouched;
    int32_t interlaced = kUntouched;

    // Covers the four outputs but not result, which Control sets from the return value in any
    // case.
    bool untouched() const {
        return disposalMethod == kUntouched && transparencyFlag == kUntouched && hasControlExtension == kUntouched &&
               interlaced == kUntouched;
    }
};

Facts Control(ReadWriteContext* ctx) {
    Facts f;
    f.result = GetFrameControl(&f.disposalMethod, &f.transparencyFlag, &f.hasControlExtension, &f.interlaced, ctx);
    return f;
}

class FrameControlExports : public ExportContextTest {
protected:
    void SetUp() override {
        ExportContextTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // set-up would go on after a failure.
        if (HasFatalFailure()) return;
        GifBuilder gif;
        gif.header().screen(4, 4, WithTable(4)).table(4);
        // The packed byte 2 << 2 | 1 is 9: disposal method 2 in the bits from bit 2 up, and the
        // transparency flag in bit 0. 0x40 is the interlace bit of the image descriptor.
        gif.graphicControl(5, 1, 2 << 2 | 1).image(0, 0, 1, 1, 0x40);  // restore to background, interlaced
        gif.image(0, 0, 1, 1);                                          // no graphic control of its own
        path = gif.trailer().write("control.gif");
    }

    // Also ends a selection: after a successful call no frame is selected until SelectFrame
    // succeeds.
    int32_t ReadHeader() {
        int32_t width = 0, height = 0, count = 0, loop = 0;
        return ReadFileHeader(path.c_str(), &width, &height, &count, &loop, ctx);
    }
    int32_t SelectFrame(int32_t index) {
        int32_t left = 0, top = 0, transparent = 0, delay = 0;
        return ReadFrameHeader(path.c_str(), index, &sink, &left, &top, &transparent, &delay, ctx);
    }

    std::string path;
    CallLog log;
    RecordingSink sink{log};
};

TEST_F(FrameControlExports, ReportsTheSelectedFrame) {
    ASSERT_EQ(ReadHeader(), 1);
    ASSERT_EQ(SelectFrame(0), 1);
    Facts f = Control(ctx);
    EXPECT_EQ(f.result, 1);
    EXPECT_EQ(f.disposalMethod, 2);
    EXPECT_EQ(f.transparencyFlag, 1);
    EXPECT_EQ(f.hasControlExtension, 1);
    EXPECT_EQ(f.interlaced, 1);

    // Reading the pixels keeps the selection.
    EXPECT_EQ(ReadAnimGIFframe(path.c_str(), &sink, nullptr, ctx), 1);
    EXPECT_EQ(Control(ctx).disposalMethod, 2);

    // Frame 1 has to report zeros throughout, which shows that nothing of frame 0's graphic
    // control carries over to an image without one.
    ASSERT_EQ(SelectFrame(1), 1);
    f = Control(ctx);
    EXPECT_EQ(f.result, 1);
    EXPECT_EQ(f.disposalMethod, 0);
    EXPECT_EQ(f.transparencyFlag, 0);
    EXPECT_EQ(f.hasControlExtension, 0);
    EXPECT_EQ(f.interlaced, 0);
}

TEST_F(FrameControlExports, NothingSelectedRefusesWithoutWriting) {
    EXPECT_EQ(Control(ctx).result, 0) << "new context";
    EXPECT_TRUE(Control(ctx).untouched());

    ASSERT_EQ(ReadHeader(), 1);
    Facts f = Control(ctx);
    EXPECT_EQ(f.result, 0) << "after ReadFileHeader";
    EXPECT_TRUE(f.untouched());

    ASSERT_EQ(SelectFrame(0), 1);
    // The file has frames 0 and 1, so index 2 fails, and the failure drops the selection of frame
    // 0 made just before.
    EXPECT_EQ(SelectFrame(2), 0);
    f = Control(ctx);
    EXPECT_EQ(f.result, 0) << "after a failed ReadFrameHeader";
    EXPECT_TRUE(f.untouched());

    ASSERT_EQ(SelectFrame(0), 1);
    // Reading the same file successfully a second time also drops the selection.
    ASSERT_EQ(ReadHeader(), 1);
    EXPECT_EQ(Control(ctx).result, 0) << "after a second ReadFileHeader";

    // Selects a frame again so that WriteFileHeader has a selection to drop.
    ASSERT_EQ(SelectFrame(0), 1);
    ScriptedSource source(log);
    // The smallest picture that serves: one pixel, whose single row is the one index byte 0. The
    // palette's 1024 bytes are 256 entries of 4 bytes.
    source.type = kImage256Colours;
    source.width = 1;
    source.height = 1;
    source.palette.assign(1024, 0);
    source.rowBytes = [](int32_t) { return std::vector<uint8_t>{0}; };
    // Writes to another file but through the same context, so starting a GIF for writing ends the
    // selection made for reading.
    ASSERT_EQ(WriteFileHeader(TempPath("written.gif").c_str(), &source, 0, kPaletteOptimised, nullptr, 0, ctx), 1);
    f = Control(ctx);
    EXPECT_EQ(f.result, 0) << "after WriteFileHeader";
    EXPECT_TRUE(f.untouched());
}

TEST_F(FrameControlExports, MissingOutputOrContextRefusesWithoutWriting) {
    ASSERT_EQ(ReadHeader(), 1);
    ASSERT_EQ(SelectFrame(0), 1);
    for (int missing = 0; missing < 4; ++missing) {
        Facts f;
        // One output is null in each round, and the other three must keep 77: nothing may be
        // written before the four pointers have been checked.
        f.result = GetFrameControl(missing == 0 ? nullptr : &f.disposalMethod,
                                   missing == 1 ? nullptr : &f.transparencyFlag,
                                   missing == 2 ? nullptr : &f.hasControlExtension,
                                   missing == 3 ? nullptr : &f.interlaced, ctx);
        EXPECT_EQ(f.result, 0) << missing;
        EXPECT_TRUE(f.untouched()) << missing;
    }
    Facts f = Control(nullptr);
    EXPECT_EQ(f.result, 0);
    EXPECT_TRUE(f.untouched());
    // Frame 0 is still selected, so the refusals above came from the missing arguments and did no
    // harm to the context.
    EXPECT_EQ(Control(ctx).result, 1);
}

}  // namespace
}  // namespace quorlan::testing
