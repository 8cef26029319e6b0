// The frame header export: what it reports, what the sink hears and what the
// context keeps for the frame reader.
#include <gtest/gtest.h>

#include "context/ReadWriteContext.h"
#include "gifread/FileHeaderReader.h"
#include "gifread/FrameHeaderReader.h"
#include "tests/doubles/FileFaults.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/gifread/ContextTest.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/FaultSweep.h"
#include "tests/gifread/ExportAnswer.h"

namespace quorlan::testing {
namespace {

// Exercises the frame header export on GIFs built byte by byte and on corpus files. A test first
// has the file header read into the shared context, because a frame takes its image type and the
// global table from there, then reads frames by index and checks the outputs, the context and the
// host calls gathered in one log. The outputs start at -7, so a value the export leaves unwritten
// shows up. The log grows over the whole test, so tests that look at calls by position clear it
// between reads.
struct FrameHeader {
    int32_t result = -7;
    int32_t left = -7;
    int32_t top = -7;
    int32_t transparentIndex = -7;
    int32_t delay = -7;
};

// Keeps the whole 1024-byte buffer SetPalette receives, not only its entries.
class WholePaletteSink : public RecordingSink {
public:
    using RecordingSink::RecordingSink;
    // Copies kContextPaletteBytes whatever byteCount says, so the caller must hand over a buffer
    // of that full size even when the count is 0.
    int32_t QUORLAN_HOSTCALL SetPalette(int32_t a, int32_t b, const uint8_t* entries, int32_t byteCount) override {
        wholeBuffer.assign(entries, entries + kContextPaletteBytes);
        return RecordingSink::SetPalette(a, b, entries, byteCount);
    }
    // Holds the last call's buffer only, as each call replaces it.
    Bytes wholeBuffer;
};

class FrameHeaderTest : public ContextTest {
protected:
    // Reads the file header first, as the host does.
    std::string Open(const GifBuilder& gif) {
        std::string path = gif.write("frames.gif");
        OpenPath(path);
        return path;
    }
    // The ASSERT leaves only this helper when it fails: the calling test records the failure and
    // runs on.
    void OpenPath(const std::string& path) {
        int32_t width = 0, height = 0, count = 0, loop = 0;
        ASSERT_EQ(ExportAnswer(ReadFileHeader(path.c_str(), &width, &height, &count, &loop, *ctx_)), 1) << path;
    }

    // Each read, failed or not, must leave no file open, so that check sits here and not in the
    // single tests.
    FrameHeader Frame(const std::string& path, int32_t index) {
        FrameHeader h;
        h.result = ExportAnswer(
            ReadFrameHeader(path.c_str(), index, &sink_, &h.left, &h.top, &h.transparentIndex, &h.delay, *ctx_));
        EXPECT_EQ(OpenHandleCount(), 0) << path;
        return h;
    }

    // Declared before sink_, which takes a reference to it when it is built.
    CallLog log_;
    WholePaletteSink sink_{log_};
};

// With 0 entries the packed byte is 0 too, so the screen descriptor announces no global table.
GifBuilder Start(int globalEntries = 4) {
    GifBuilder gif;
    gif.header().screen(10, 8, globalEntries ? WithTable(globalEntries) : 0).table(globalEntries);
    return gif;
}

// The table has 4 entries of 4 bytes each, hence the 16 handed to SetPalette. A table of 4 colours
// already counts as the 256-colour type, so the context's depth is 8. The size is the frame's own
// 5 x 4, not the screen's 10 x 8.
TEST_F(FrameHeaderTest, SinkHearsTypeSizeAndPaletteInThatOrder) {
    std::string path = Open(Start().graphicControl(25, 3).image(2, 1, 5, 4).trailer());
    FrameHeader h = Frame(path, 0);
    ASSERT_EQ(h.result, 1);
    EXPECT_EQ(log_, (CallLog{{"SetType", {0, 0, kImage256Colours}},
                             {"SetSize", {0, 0, 5, 4}},
                             {"SetPalette", {0, 0, 16}}}));
    EXPECT_EQ(sink_.palette, ExpectedEntries(4));
    EXPECT_EQ(h.left, 2);
    EXPECT_EQ(h.top, 1);
    EXPECT_EQ(h.transparentIndex, 3);
    EXPECT_EQ(h.delay, 25);
    EXPECT_EQ(ctx_->frameNumber, 0);
    EXPECT_EQ(ctx_->width, 5);
    EXPECT_EQ(ctx_->height, 4);
    EXPECT_EQ(ctx_->bitsPerPixel, 8);
}

// All four values have bit 15 set. Read as signed 16-bit numbers, 0xFFFF would come out as -1 and
// 0x8000 as -32768.
TEST_F(FrameHeaderTest, DescriptorFieldsAreUnsigned) {
    std::string path = Open(Start().image(0xFFFF, 0x8000, 0xFFFE, 0x9001).trailer());
    FrameHeader h = Frame(path, 0);
    ASSERT_EQ(h.result, 1);
    EXPECT_EQ(h.left, 0xFFFF);
    EXPECT_EQ(h.top, 0x8000);
    EXPECT_EQ(log_.at(1), (HostCall{"SetSize", {0, 0, 0xFFFE, 0x9001}}));
}

// The GIF is kept without its trailer, which the test adds.
struct ControlCase {
    const char* name;
    GifBuilder gif;
    int32_t frame;
    int32_t transparentIndex;
    int32_t delay;
};

// Without a graphic control before the image, the index is 0 and the delay 5. A control stays in
// force for later images until another replaces it, and its index is reported even with the
// transparency flag clear. A delay of 0 in the file stays 0 and does not turn into the 5.
TEST_F(FrameHeaderTest, TransparentIndexAndDelayComeFromTheLastGraphicControlBefore) {
    const ControlCase cases[] = {
        {"none: frame 0", Start().image(0, 0, 1, 1).image(0, 0, 1, 1), 0, 0, 5},
        {"none: frame 1", Start().image(0, 0, 1, 1).image(0, 0, 1, 1), 1, 0, 5},
        {"earlier image's", Start().graphicControl(40, 6).image(0, 0, 1, 1).image(0, 0, 1, 1), 1, 6, 40},
        {"its own", Start().graphicControl(40, 6).image(0, 0, 1, 1).graphicControl(0, 2).image(0, 0, 1, 1), 1, 2, 0},
        {"transparency flag clear", Start().graphicControl(65535, 255, 0x00).image(0, 0, 1, 1), 0, 255, 65535},
    };
    for (const ControlCase& c : cases) {
        // The cases are const, so the trailer goes on a copy.
        GifBuilder gif = c.gif;
        std::string path = Open(gif.trailer());
        FrameHeader h = Frame(path, c.frame);
        EXPECT_EQ(h.result, 1) << c.name;
        EXPECT_EQ(h.transparentIndex, c.transparentIndex) << c.name;
        EXPECT_EQ(h.delay, c.delay) << c.name;
    }
}

// The file holds images 0 and 1. A failed read still stores the index asked for in the context and
// gives the default index 0 and delay 5, not the 9 and 9 of the last control passed. Width, height
// and depth stay those of frame 1, read just before.
TEST_F(FrameHeaderTest, FrameBeyondTheLastFailsWithoutTouchingTheSink) {
    std::string path = Open(Start().image(0, 0, 3, 2).graphicControl(9, 9).image(0, 0, 6, 5).trailer());
    ASSERT_EQ(Frame(path, 1).result, 1);
    log_.clear();
    for (int32_t index : {2, 3, -1}) {
        FrameHeader h = Frame(path, index);
        EXPECT_EQ(h.result, 0) << index;
        EXPECT_EQ(ctx_->frameNumber, index);
        EXPECT_EQ(h.transparentIndex, 0) << index;
        EXPECT_EQ(h.delay, 5) << index;
    }
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(ctx_->width, 6);
    EXPECT_EQ(ctx_->height, 5);
    EXPECT_EQ(ctx_->bitsPerPixel, 8);
}

struct PaletteCase {
    const char* name;
    int globalEntries;
    uint8_t imagePacked;  // the local table, if any
    int32_t type;
    int32_t bitsPerPixel;
    int entries;  // handed to SetPalette
};

// The type follows the larger of the two tables, while the palette is the local table whenever
// there is one. So a 2-entry local table beside 256 global entries keeps the 256-colour type but
// hands over 2 entries, 8 bytes. With no table at all, SetPalette is still called, with a count of
// 0.
TEST_F(FrameHeaderTest, LocalTableElseGlobalGoesToTheSinkUnderTheFileType) {
    const PaletteCase cases[] = {
        {"global only", 16, 0x00, kImageSixteenColours, 4, 16},
        {"neither", 0, 0x00, kImageTwoColours, 1, 0},
        {"256-entry local beside a 16-entry global table", 16, WithTable(256), kImage256Colours, 8, 256},
        {"256-entry local beside a 2-entry global table", 2, WithTable(256), kImage256Colours, 8, 256},
        {"16-entry local beside a 2-entry global table", 2, WithTable(16), kImageSixteenColours, 4, 16},
        {"2-entry local in a 256-colour file", 256, WithTable(2), kImage256Colours, 8, 2},
        {"interlaced, global", 8, 0x40, kImage256Colours, 8, 8},
    };
    for (const PaletteCase& c : cases) {
        std::string path = Open(Start(c.globalEntries).image(0, 0, 1, 1, c.imagePacked).trailer());
        // Without this, positions 0 and 2 below would still show the first case's calls.
        log_.clear();
        ASSERT_EQ(Frame(path, 0).result, 1) << c.name;
        EXPECT_EQ(log_.at(0), (HostCall{"SetType", {0, 0, c.type}})) << c.name;
        EXPECT_EQ(ctx_->bitsPerPixel, c.bitsPerPixel) << c.name;
        EXPECT_EQ(log_.at(2), (HostCall{"SetPalette", {0, 0, 4 * c.entries}})) << c.name;
        EXPECT_EQ(sink_.palette, ExpectedEntries(c.entries)) << c.name;
        EXPECT_EQ(ctx_->paletteBytes, 4 * c.globalEntries) << c.name;  // the global table stays
    }
}

TEST_F(FrameHeaderTest, PackingDepthFollowsTheTypeCode) {
    std::string path = Open(Start().image(0, 0, 1, 1).trailer());
    const int32_t cases[][2] = {{kImageTwoColours, 1},         {kImageSixteenColours, 4}, {kImage256Colours, 8},
                                {kImage256ColoursOtherKind, 8}, {kImageTrueColour, 3},     {0, 3}};
    for (const auto& c : cases) {
        ctx_->imageType = c[0];
        // 3 is a depth that none of the palette types sets. True colour and type 0 must leave it
        // as it was, which shows that the export writes the depth only for the types it knows.
        ctx_->bitsPerPixel = 3;
        log_.clear();
        ASSERT_EQ(Frame(path, 0).result, 1);
        EXPECT_EQ(log_.at(0), (HostCall{"SetType", {0, 0, c[0]}}));
        EXPECT_EQ(ctx_->bitsPerPixel, c[1]) << c[0];
    }
}

// Frame 0 brings 256 local entries, frame 1 falls back to the 2 global ones. After those 8 bytes
// the other 1016 must be zero: a buffer carried over from frame 0 would still show its colours
// there.
TEST_F(FrameHeaderTest, NothingBeyondTheFrameEntriesReachesTheHost) {
    std::string path = Open(Start(2).image(0, 0, 1, 1, WithTable(256)).image(0, 0, 1, 1).trailer());
    ASSERT_EQ(Frame(path, 0).result, 1);
    ASSERT_EQ(Frame(path, 1).result, 1);
    Bytes expected = ExpectedEntries(2);
    expected.resize(kContextPaletteBytes, 0);
    EXPECT_EQ(sink_.wholeBuffer, expected);
}

// The file has 256 global entries, yet none arrive, because the global table comes from the
// context and not from the file being read.
TEST_F(FrameHeaderTest, BeforeAnyFileHeaderTheSinkGetsZeros) {
    std::string path = Start(256).image(0, 0, 1, 1).trailer().write("early.gif");
    ASSERT_EQ(Frame(path, 0).result, 1);
    EXPECT_EQ(log_.at(2), (HostCall{"SetPalette", {0, 0, 0}}));
    EXPECT_EQ(sink_.wholeBuffer, Bytes(kContextPaletteBytes, 0));
}

struct StructureCase {
    const char* name;
    Bytes file;
    int32_t result;
};

// A frame header counts as read only once the image data's first byte, the minimum code size, can
// be reached past any extensions. The comment of three zero bytes checks that they are passed by
// the sub-block's length and not taken for its end.
TEST_F(FrameHeaderTest, FailsWhenTheFileEndsBeforeTheImageData) {
    const Bytes withLocal = Start().descriptor(1, 2, 3, 4, WithTable(8)).bytes();
    const StructureCase cases[] = {
        {"ends right after the descriptor and local table", withLocal, 0},
        {"ends inside the local table", Cut(withLocal, 1), 0},
        {"ends inside the descriptor", Cut(Start().descriptor(1, 2, 3, 4).bytes(), 3), 0},
        {"extensions before the minimum code size",
         GifBuilder().raw(withLocal).extension(0xFE, std::string(3, '\0')).graphicControl(1, 1).imageData().bytes(),
         1},
        {"ends inside such an extension", GifBuilder().raw(withLocal).raw({0x21, 0xFE, 0x05, 1}).bytes(), 0},
        {"ends after such an extension's label", GifBuilder().raw(withLocal).raw({0x21, 0xFE}).bytes(), 0},
    };
    for (const StructureCase& c : cases) {
        std::string path = WriteTemp("structure.gif", c.file);
        log_.clear();
        EXPECT_EQ(Frame(path, 0).result, c.result) << c.name;
        // Success makes exactly three calls, for type, size and palette. A failure makes none, so
        // the whole structure has to be checked before the first of them.
        EXPECT_EQ(log_.size(), c.result == 1 ? 3u : 0u) << c.name;
    }
    EXPECT_EQ(Frame(TempPath("absent.gif"), 0).result, 0);
}

// Every open, read and seek fails in turn: a failed call leaves the sink
// untouched and no file open; once the fault comes too late the frame is read.
TEST_F(FrameHeaderTest, EveryFailedFileCallClosesTheFile) {
    std::string path = Open(Start().graphicControl(7, 1).image(0, 0, 2, 2).extension(0xFE, "x").graphicControl(8, 2)
                                .image(1, 1, 3, 3, WithTable(4)).extension(0xFE, "y").imageData().trailer());
    for (FileCall kind : {FileCall::kOpen, FileCall::kRead, FileCall::kSeek}) {
        SweepFaults([&](FaultAttempt& turn) {
            const int n = turn.n;
            // The reset makes n count from the first file call of this read, leaving out those of
            // Open and of earlier turns.
            ResetFileFaults();
            FailNth(kind, n);
            log_.clear();
            FrameHeader h = Frame(path, 1);
            // Fewer than n calls were made, so the fault never struck: the read must succeed, with
            // frame 1's own delay of 8 and not frame 0's 7, and the sweep ends.
            if (FileCallCount(kind) < n) {
                EXPECT_EQ(h.result, 1) << n;
                EXPECT_EQ(h.delay, 8) << n;
                turn.reached = false;
                return;
            }
            // A read may get over a fault, so either result is accepted here.
            EXPECT_TRUE(h.result == 0 || h.result == 1) << n;
            if (h.result == 0) {
                EXPECT_TRUE(log_.empty()) << n;
            }
        });
    }
}

TEST_F(FrameHeaderTest, AnyOrderGivesTheSameFrames) {
    std::string path = CorpusPath("wuffs/muybridge.gif");
    OpenPath(path);
    // Results are stored by frame index, not by turn, so the order must be a permutation of 0 up
    // to its length less one. A larger index would write past the vector.
    auto readFrames = [&](std::initializer_list<int32_t> order) {
        std::vector<std::pair<FrameHeader, CallLog>> frames(order.size());
        for (int32_t index : order) {
            log_.clear();
            FrameHeader h = Frame(path, index);
            frames[index] = {h, log_};
        }
        return frames;
    };
    auto inOrder = readFrames({0, 1, 2});
    // Runs on the context the first pass has used, and steps back from frame 2 to 0, so nothing
    // kept from earlier reads may change a frame.
    auto shuffled = readFrames({2, 0, 1});
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(inOrder[i].first.result, 1);
        EXPECT_EQ(shuffled[i].first.result, inOrder[i].first.result);
        EXPECT_EQ(shuffled[i].first.left, inOrder[i].first.left);
        EXPECT_EQ(shuffled[i].first.top, inOrder[i].first.top);
        EXPECT_EQ(shuffled[i].first.delay, inOrder[i].first.delay);
        EXPECT_EQ(shuffled[i].first.transparentIndex, inOrder[i].first.transparentIndex);
        EXPECT_EQ(shuffled[i].second, inOrder[i].second);
    }
}

struct CorpusFrameCase {
    const char* file;
    int32_t frame;
    int32_t transparentIndex;
    int32_t delay;
};

// The second case expects 0 and 5, the same pair as for an image with no graphic control before
// it.
TEST_F(FrameHeaderTest, CorpusGraphicControls) {
    const CorpusFrameCase cases[] = {
        {"gif-test-suite/animation.gif", 3, 0, 50},
        {"gif-test-suite/animation-no-delays.gif", 2, 0, 5},
        {"wuffs/artificial-gif/multiple-graphic-controls.gif", 0, 0, 30},
    };
    for (const CorpusFrameCase& c : cases) {
        // One context serves all three files, so each file's header is read before its frame.
        OpenPath(CorpusPath(c.file));
        FrameHeader h = Frame(CorpusPath(c.file), c.frame);
        EXPECT_EQ(h.result, 1) << c.file;
        EXPECT_EQ(h.transparentIndex, c.transparentIndex) << c.file;
        EXPECT_EQ(h.delay, c.delay) << c.file;
    }
}

}  // namespace
}  // namespace quorlan::testing
