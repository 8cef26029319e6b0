// Each failure an export can meet leaves its reason in the context, where
// GetReadWriteError reads it, with the details the library keeps; a success
// leaves none, and every reason has its own text.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "context/ReadWriteContext.h"
#include "tests/api/ExportContextTest.h"
#include "tests/doubles/AllocationFaults.h"
#include "tests/doubles/FileFaults.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/doubles/RecordingReducer.h"
#include "tests/support/GifBuilder.h"

namespace quorlan::testing {
namespace {

// Public, so that the table's cases reach the calls and the doubles.
class FailureReasons : public ExportContextTest {
public:
    using ExportContextTest::ctx;

    // A test may run this several times on one fixture object, so whatever a case may have
    // changed, such as the source's type and width or the bytes of good.gif, is set again here
    // rather than by initialisers alone.
    void SetUp() override {
        ExportContextTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the set-up would go on with no context.
        if (HasFatalFailure()) return;
        good = GifBuilder().header().screen(4, 4, WithTable(4)).table(4).image(0, 0, 1, 1).trailer().write("good.gif");
        source.type = kImage256Colours;
        source.width = 2;
        source.height = 2;
        source.palette.assign(1024, 0);
        // Six bytes hold two pixels of three bytes, so the same rows also serve the cases that
        // switch the source to true colour.
        source.rowBytes = [](int32_t) { return std::vector<uint8_t>(6, 1); };
    }
    void TearDown() override {
        // The base SetUp resets the reducer and the file faults but not this one; it is lifted
        // before the context is ended, so that it reaches neither the clean-up nor the next case.
        FailNthAllocation(0);
        ExportContextTest::TearDown();
    }

    // Like the helpers below, returns the export's own result, 1 for success and 0 for failure,
    // and leaves the outputs in the fixture's members for a test to inspect.
    int32_t FileHeader(const std::string& path) {
        return ReadFileHeader(path.c_str(), &width, &height, &count, &loop, ctx);
    }
    int32_t FrameHeader(const std::string& path, int32_t frame) {
        return ReadFrameHeader(path.c_str(), frame, &sink, &left, &top, &transparent, &delay, ctx);
    }
    int32_t Pixels(const std::string& path, ProgressObserver* progress = nullptr) {
        return ReadAnimGIFframe(path.c_str(), &sink, progress, ctx);
    }
    int32_t Header(const std::string& path) {
        return WriteFileHeader(path.c_str(), &source, 0, kPaletteOptimised, nullptr, 1, ctx);
    }
    int32_t Frame(const std::string& path, ProgressObserver* progress = nullptr) {
        return WriteAnimGIFframe(path.c_str(), &source, 1, 0, 0, 10, -1, kPaletteOptimised, nullptr, progress, ctx);
    }
    // The whole record, for the system error, image and offset; GetReadWriteError gives only the
    // code.
    const Result& Kept() const { return ctx->failure; }

    std::string good;
    int32_t width = 0, height = 0, count = 0, loop = 0;
    int32_t left = 0, top = 0, transparent = 0, delay = 0;
    // Must stay above the sink and the source, which are initialised from it: members are
    // constructed in the order of their declaration.
    CallLog log;
    RecordingSink sink{log};
    ScriptedSource source{log};
};

// The call takes the fixture as a parameter, so the table's lambdas need no captures. Its result
// is that of the last export it makes, the one meant to fail.
struct ReasonCase {
    const char* name;
    std::function<int32_t(FailureReasons&)> call;  // the failing call, after what it needs
    int32_t reason;
};

// A file with two images and a third whose descriptor ends the file.
Bytes CutInTheThirdImage() {
    return GifBuilder().header().screen(4, 4, WithTable(4)).table(4).image(0, 0, 1, 1).image(0, 0, 1, 1)
        .descriptor(0, 0, 1, 1).bytes();
}

// Steps that prepare a case use EXPECT_EQ, because an ASSERT returns without a value and cannot
// stand in a lambda that returns a number.
TEST_F(FailureReasons, EachFailureKeepsItsReason) {
    const ReasonCase cases[] = {
        {"missing file", [](FailureReasons& t) { return t.FileHeader(TempPath("absent.gif")); },
         kReadWriteCannotOpen},
        {"not a GIF",
         [](FailureReasons& t) {
             // Eleven bytes are more than a GIF's six-byte signature and version, so the file is
             // refused for what it holds and not for being short.
             const std::string path = TempPath("text.gif");
             WriteBytes(path, Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
             return t.FileHeader(path);
         },
         kReadWriteNotGif},
        {"cut in its header",
         [](FailureReasons& t) { return t.FileHeader(GifBuilder().header().raw({4, 0, 4}).write("cut.gif")); },
         kReadWriteDamaged},
        {"cut in image 2",
         [](FailureReasons& t) {
             const std::string path = TempPath("third.gif");
             WriteBytes(path, CutInTheThirdImage());
             // The file header is still read with success: the damage counts only when the third
             // image, number 2, is asked for.
             EXPECT_EQ(t.FileHeader(path), 1);
             return t.FrameHeader(path, 2);
         },
         kReadWriteDamaged},
        {"image data ending early",
         [](FailureReasons& t) {
             const std::string path =
                 GifBuilder().header().screen(4, 4, WithTable(4)).table(4).image(0, 0, 4, 4).trailer().write("e.gif");
             // Both header calls succeed, so the failure comes from reading the pixels alone.
             EXPECT_EQ(t.FileHeader(path), 1);
             EXPECT_EQ(t.FrameHeader(path, 0), 1);
             return t.Pixels(path);
         },
         kReadWriteDamaged},
        {"image beyond the last",
         [](FailureReasons& t) {
             EXPECT_EQ(t.FileHeader(t.good), 1);
             return t.FrameHeader(t.good, 5);
         },
         kReadWriteNoSuchImage},
        {"negative image",
         [](FailureReasons& t) {
             // A negative number gets the same reason as one past the end, not
             // kReadWriteInvalidArgument.
             EXPECT_EQ(t.FileHeader(t.good), 1);
             return t.FrameHeader(t.good, -1);
         },
         kReadWriteNoSuchImage},
        {"file changed since the frame was selected",
         [](FailureReasons& t) {
             EXPECT_EQ(t.FileHeader(t.good), 1);
             EXPECT_EQ(t.FrameHeader(t.good, 0), 1);
             // One byte is added at the end and the selected image's own bytes stay as they were,
             // yet the selection no longer holds.
             Bytes longer = ReadBytes(t.good);
             longer.push_back(0x3B);
             WriteBytes(t.good, longer);
             return t.Pixels(t.good);
         },
         kReadWriteFrameChanged},
        {"null path", [](FailureReasons& t) { return ReadAnimGIFframe(nullptr, &t.sink, nullptr, t.ctx); },
         kReadWriteInvalidArgument},
        {"null output",
         [](FailureReasons& t) { return ReadFileHeader(t.good.c_str(), nullptr, &t.height, &t.count, &t.loop, t.ctx); },
         kReadWriteInvalidArgument},
        {"disposal out of range", [](FailureReasons& t) { return SetFrameDisposal(4, t.ctx); },
         kReadWriteInvalidArgument},
        {"no frame selected",
         [](FailureReasons& t) { return GetFrameControl(&t.left, &t.top, &t.transparent, &t.delay, t.ctx); },
         kReadWriteInvalidArgument},
        {"no frame selected for its colour table",
         [](FailureReasons& t) { return GetFrameColourTable(&t.left, &t.top, t.ctx); }, kReadWriteInvalidArgument},
        {"no file walked to its end",
         [](FailureReasons& t) { return GetFileEnding(&t.left, &t.top, &t.transparent, t.ctx); },
         kReadWriteInvalidArgument},
        {"picture too wide for a GIF",
         [](FailureReasons& t) {
             // GIF stores widths in 16 bits, at most 65535; cut to that size, 70000 would become
             // 4464.
             t.source.width = 70000;
             return t.Header(TempPath("wide.gif"));
         },
         kReadWriteInvalidArgument},
        {"null picture to write",
         [](FailureReasons& t) {
             return WriteFileHeader(TempPath("none.gif").c_str(), nullptr, 0, kPaletteOptimised, nullptr, 1, t.ctx);
         },
         kReadWriteInvalidArgument},
        {"supplied palette missing",
         [](FailureReasons& t) {
             t.source.type = kImageTrueColour;
             return WriteFileHeader(TempPath("none.gif").c_str(), &t.source, 0, kPaletteSupplied, nullptr, 1, t.ctx);
         },
         kReadWriteInvalidArgument},
        {"appending to a file without a trailer",
         [](FailureReasons& t) {
             const std::string path = TempPath("appended.gif");
             EXPECT_EQ(t.Header(path), 1);
             EXPECT_EQ(t.Frame(path), 1);
             // The first frame shows that appending works while the file is whole. Then its last
             // byte, the trailer, goes, and the same call has to fail.
             Bytes bytes = ReadBytes(path);
             bytes.pop_back();
             WriteBytes(path, bytes);
             return t.Frame(path);
         },
         kReadWriteDamaged},
        {"progress cancels reading",
         [](FailureReasons& t) {
             EXPECT_EQ(t.FileHeader(t.good), 1);
             EXPECT_EQ(t.FrameHeader(t.good, 0), 1);
             RecordingProgress cancelling(t.log, 0);
             return t.Pixels(t.good, &cancelling);
         },
         kReadWriteHostRefused},
        {"progress cancels writing",
         [](FailureReasons& t) {
             const std::string path = TempPath("cancelled.gif");
             // The header is written without an observer, so only the frame call can be refused.
             EXPECT_EQ(t.Header(path), 1);
             RecordingProgress cancelling(t.log, 1);
             return t.Frame(path, &cancelling);
         },
         kReadWriteHostRefused},
        {"reducer derives no palette",
         [](FailureReasons& t) {
             t.source.type = kImageTrueColour;
             // Operation 7 is the one that reads the group records back, so the failure comes
             // after the colours have been gathered and cut.
             FailReducerOp(7);
             return t.Header(TempPath("reduced.gif"));
         },
         kReadWriteReducerFailed},
        {"out of memory",
         [](FailureReasons& t) {
             // The file header is read before the fault is set, so the first allocation to fail is
             // one made for the frame header.
             EXPECT_EQ(t.FileHeader(t.good), 1);
             FailNthAllocation(1);
             return t.FrameHeader(t.good, 0);
         },
         kReadWriteOutOfMemory},
        {"disk full",
         [](FailureReasons& t) {
             ShortWriteNth(1, 3);
             return t.Header(TempPath("full.gif"));
         },
         kReadWriteCannotWrite},
    };
    for (const ReasonCase& c : cases) {
        // EXPECT rather than ASSERT, so one wrong case does not hide those after it; the case's
        // name tells which it was.
        EXPECT_EQ(c.call(*this), 0) << c.name;
        // Has to be read before TearDown, which ends the context that holds the reason.
        EXPECT_EQ(GetReadWriteError(ctx), c.reason) << c.name;
        // A fresh context and fresh doubles for the next case.
        TearDown();
        // The last round also ends with a SetUp, which leaves a live context for the TearDown that
        // the test framework runs itself.
        SetUp();
    }
}

// Both failures happen in one context, so the second also shows that a new failure replaces the
// details of the one before.
TEST_F(FailureReasons, KeepsTheSystemErrorOfAFileThatCannotBeOpenedOrWritten) {
    EXPECT_EQ(FileHeader(TempPath("absent.gif")), 0);
    EXPECT_EQ(Kept().systemError, ENOENT);
    ShortWriteNth(1, 3);
    EXPECT_EQ(Header(TempPath("full.gif")), 0);
    EXPECT_EQ(Kept().code, kReadWriteCannotWrite);
    // A write that comes up short is kept as a full disk, in place of the earlier ENOENT.
    EXPECT_EQ(Kept().systemError, ENOSPC);
}

TEST_F(FailureReasons, KeepsTheImageAndOffsetWhereADamagedFileEnds) {
    const std::string cutHeader = GifBuilder().header().raw({4, 0, 4}).write("cut.gif");
    EXPECT_EQ(FileHeader(cutHeader), 0);
    // The file ends before its first image, so no image number applies.
    EXPECT_EQ(Kept().image, kHeaderImage);
    // Six bytes of signature and version and three of the screen descriptor: the offset is where
    // the bytes run out, not where the unfinished part began.
    EXPECT_EQ(Kept().offset, 9);

    const std::string third = TempPath("third.gif");
    const Bytes bytes = CutInTheThirdImage();
    WriteBytes(third, bytes);
    ASSERT_EQ(FileHeader(third), 1);
    // Only the two whole images are counted; the third can still be asked for, and then fails.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(FrameHeader(third, 2), 0);
    EXPECT_EQ(Kept().image, 2);
    // The third descriptor is complete, so reading fails at the very end of the file, where the
    // image's data should start.
    EXPECT_EQ(Kept().offset, static_cast<int32_t>(bytes.size()));
}

// Every export that takes a context clears the reason when it succeeds.
TEST_F(FailureReasons, EverySuccessClearsTheReason) {
    const std::string written = TempPath("written.gif");
    // The calls share one context and run in this order, but each gets its own preparation in the
    // loop, so none relies on the entry before it.
    const std::vector<std::pair<const char*, std::function<int32_t()>>> calls = {
        {"ReadFileHeader", [&] { return FileHeader(good); }},
        {"ReadFrameHeader", [&] { return FrameHeader(good, 0); }},
        {"GetFrameControl", [&] { return GetFrameControl(&left, &top, &transparent, &delay, ctx); }},
        {"GetFrameColourTable", [&] { return GetFrameColourTable(&left, &top, ctx); }},
        {"GetFileEnding", [&] { return GetFileEnding(&left, &top, &transparent, ctx); }},
        {"ReadAnimGIFframe", [&] { return Pixels(good); }},
        {"WriteFileHeader", [&] { return Header(written); }},
        {"WriteAnimGIFframe", [&] { return Frame(written); }},
        {"SetFrameDisposal", [&] { return SetFrameDisposal(1, ctx); }},
    };
    for (const auto& [name, call] : calls) {
        // What the call needs first.
        const std::string export_ = name;
        // This alone is enough for GetFileEnding, since reading the file header walks the file to
        // its end.
        if (export_ != "ReadFileHeader") {
            ASSERT_EQ(FileHeader(good), 1);
        }
        // These three work on a selected frame. ReadFrameHeader is left out because it makes the
        // selection itself.
        if (export_ == "GetFrameControl" || export_ == "GetFrameColourTable" || export_ == "ReadAnimGIFframe") {
            ASSERT_EQ(FrameHeader(good, 0), 1);
        }
        if (export_ == "WriteAnimGIFframe") {
            ASSERT_EQ(Header(written), 1);
        }
        // Planted after the preparation, whose own successes would clear it. Without it, a call
        // that never touched the reason would pass as well.
        ctx->failure = Failed(kReadWriteDamaged);
        EXPECT_EQ(call(), 1) << name;
        EXPECT_EQ(GetReadWriteError(ctx), kReadWriteOk) << name;
    }
}

// The fixture's SetUp makes no reading or writing call on the context, so this sees it as
// initReadWrite left it.
TEST_F(FailureReasons, ANewContextHasNone) { EXPECT_EQ(GetReadWriteError(ctx), kReadWriteOk); }

// A plain test without the fixture, as no context is needed. With no record to read, null is
// reported as an error of its own and not as kReadWriteOk.
TEST(FailureReasonExports, ANullContextIsAnInvalidArgument) {
    EXPECT_EQ(GetReadWriteError(nullptr), kReadWriteInvalidArgument);
}

TEST(FailureReasonExports, EachCodeHasItsOwnText) {
    std::set<std::string> texts;
    for (int32_t code = kReadWriteOk; code <= kReadWriteCannotWrite; ++code) {
        const char* text = DescribeReadWriteError(code);
        ASSERT_NE(text, nullptr) << code;
        EXPECT_FALSE(std::string(text).empty()) << code;
        texts.insert(text);
    }
    // The set drops repeated texts, so 11 entries prove that the 11 codes, 0 to 10, all differ. A
    // new code at the end changes this count, the loop's last code and the unknown 11 below.
    EXPECT_EQ(texts.size(), 11u);
    for (int32_t unknown : {-1, 11, 1000}) {
        const char* text = DescribeReadWriteError(unknown);
        // Stops the test here, because building a std::string from a null pointer is undefined.
        ASSERT_NE(text, nullptr) << unknown;
        EXPECT_FALSE(std::string(text).empty()) << unknown;
        // An unknown code may share its text with other unknown codes, but not with a real reason.
        EXPECT_EQ(texts.count(text), 0u) << unknown;
    }
}

}  // namespace
}  // namespace quorlan::testing
