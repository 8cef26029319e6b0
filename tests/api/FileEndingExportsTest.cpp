// GetFileEnding tells how the file whose header was read last ends, also
// after ReadFileHeader failed on a damaged file, and GetFrameColourTable
// whether the selected frame brings a colour table of its own; both refuse
// without writing anything when there is nothing to report or an output is
// missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "tests/api/ExportContextTest.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/support/GifBuilder.h"

namespace quorlan::testing {
namespace {

// No output in these tests is expected to be 77; the expected values run from 0 to 2. An output
// that still holds 77 after a call was therefore not written, which an initial 0 could not show,
// since 0 is a valid answer.
constexpr int32_t kUntouched = 77;

struct Ending {
    int32_t result = kUntouched;
    int32_t headerWhole = kUntouched;
    int32_t imagesStarted = kUntouched;
    int32_t trailer = kUntouched;

    // Leaves result out, because EndingOf overwrites it with the return value even when the call
    // is refused.
    bool untouched() const {
        return headerWhole == kUntouched && imagesStarted == kUntouched && trailer == kUntouched;
    }
};

// Asserts nothing and hands ctx on as it is, so the refusal tests can use it too, with a null
// context as well.
Ending EndingOf(ReadWriteContext* ctx) {
    Ending e;
    e.result = GetFileEnding(&e.headerWhole, &e.imagesStarted, &e.trailer, ctx);
    return e;
}

// Stops after the global colour table and adds no trailer, so that a test can append images, cut
// the bytes or leave the end open. The result is 6 bytes of signature, 7 of screen descriptor and
// 4 * 3 of table, 25 in all.
GifBuilder Start() {
    GifBuilder gif;
    gif.header().screen(4, 4, WithTable(4)).table(4);
    return gif;
}

class FileEndingExports : public ExportContextTest {
protected:
    // ReadFileHeader's result; count receives its image count.
    int32_t ReadHeader(const std::string& path, int32_t* count) {
        int32_t width = 0, height = 0, loop = 0;
        return ReadFileHeader(path.c_str(), &width, &height, count, &loop, ctx);
    }
    int32_t SelectFrame(const std::string& path, int32_t index) {
        int32_t left = 0, top = 0, transparent = 0, delay = 0;
        return ReadFrameHeader(path.c_str(), index, &sink, &left, &top, &transparent, &delay, ctx);
    }

    // Must stay declared before sink: members are constructed in this order, and sink is built
    // from log.
    CallLog log;
    RecordingSink sink{log};
};

TEST_F(FileEndingExports, TellsHowTheFileEnds) {
    // Neither of these has a trailer; the cases below add one where they need it.
    const Bytes twoImages = Start().image(0, 0, 1, 1).image(1, 0, 1, 1).bytes();
    const Bytes oneImage = Start().image(0, 0, 1, 1).bytes();
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t headerResult;
        int32_t imageCount;
        int32_t headerWhole;
        int32_t imagesStarted;
        int32_t trailer;
    };
    // Cut drops bytes from the end here: 4 * 3 + 3 = 15 off the 25 bytes of Start leaves 10, the
    // signature and 4 of the 7 descriptor bytes. An image counts as started once its descriptor is
    // whole, even if its colour table or data is missing, but enters the image count only when its
    // data is whole too. With 7 of image 1's 9 descriptor bytes, 1 image is started; with the
    // descriptor whole and the table missing, 2 are started and 1 is counted. A trailer once met
    // stays reported, whatever follows it.
    const std::vector<Case> cases = {
        {"whole", Start().image(0, 0, 1, 1).image(1, 0, 1, 1).trailer().bytes(), 1, 2, 1, 2, 1},
        {"trailer only", Start().trailer().bytes(), 1, 0, 1, 0, 1},
        {"cut inside the screen descriptor", Cut(Start().bytes(), 4 * 3 + 3), 0, 0, 0, 0, 0},
        {"cut inside the global colour table", Cut(Start().bytes(), 1), 0, 0, 0, 0, 0},
        {"ends after its header", Start().bytes(), 0, 0, 1, 0, 0},
        {"cut inside an extension before the first image", Cut(Start().loop(0).bytes(), 2), 0, 0, 1, 0, 0},
        {"cut inside image 1's descriptor", GifBuilder().raw(oneImage).raw({0x2C, 1, 0, 0, 0, 1, 0, 1}).bytes(), 1,
         1, 1, 1, 0},
        {"cut inside image 1's local colour table",
         GifBuilder().raw(oneImage).descriptor(1, 0, 1, 1, WithTable(4)).bytes(), 1, 1, 1, 2, 0},
        {"cut inside image 1's data", Cut(twoImages, 2), 1, 1, 1, 2, 0},
        {"cut inside image 0's data", Cut(oneImage, 1), 1, 0, 1, 1, 0},
        {"no trailer", twoImages, 1, 2, 1, 2, 0},
        {"stray bytes but no trailer", GifBuilder().raw(oneImage).raw({0x00, 0x7F}).bytes(), 1, 1, 1, 1, 0},
        {"trailer, then more images", GifBuilder().raw(oneImage).trailer().image(1, 0, 1, 1).trailer().bytes(), 1, 2,
         1, 2, 1},
        {"trailer, then an image cut short", Cut(GifBuilder().raw(oneImage).trailer().image(1, 0, 1, 1).bytes(), 1),
         1, 1, 1, 2, 1},
    };
    for (const Case& c : cases) {
        // The cases share one file name and one context, so an ending left over from the case
        // before would show up as a wrong value here.
        const std::string path = TempPath("ending.gif");
        WriteBytes(path, c.bytes);
        // Starts at 77 so that a failed header read has to write its 0 for the check below to
        // pass.
        int32_t count = kUntouched;
        EXPECT_EQ(ReadHeader(path, &count), c.headerResult) << c.name;
        EXPECT_EQ(count, c.imageCount) << c.name;
        if (c.headerResult == 0) {
            // Has to be checked before EndingOf, because a successful GetFileEnding sets the
            // context's error back to kReadWriteOk, as the check after it expects.
            EXPECT_EQ(GetReadWriteError(ctx), kReadWriteDamaged) << c.name;
        }
        const Ending e = EndingOf(ctx);
        EXPECT_EQ(e.result, 1) << c.name;
        EXPECT_EQ(GetReadWriteError(ctx), kReadWriteOk) << c.name;
        EXPECT_EQ(e.headerWhole, c.headerWhole) << c.name;
        EXPECT_EQ(e.imagesStarted, c.imagesStarted) << c.name;
        EXPECT_EQ(e.trailer, c.trailer) << c.name;
    }
}

// Whole files start as many images as they hold and end in a trailer; the
// cut ones start one more than they hold and have none.
TEST_F(FileEndingExports, AgreesWithTheImageCountOnCorpusFiles) {
    struct Case {
        const char* name;
        bool cut;
    };
    for (const Case& c : {Case{"wuffs/muybridge.gif", false}, Case{"wuffs/animated-red-blue.gif", false},
                          Case{"wuffs/hippopotamus.interlaced.gif", false},
                          Case{"gif-test-suite/dispose-restore-previous.gif", false},
                          Case{"wuffs/hippopotamus.interlaced.truncated.gif", true}}) {
        int32_t count = 0;
        // Stops the test on failure, since the expected number of started images is worked out
        // from count.
        ASSERT_EQ(ReadHeader(CorpusPath(c.name), &count), 1) << c.name;
        const Ending e = EndingOf(ctx);
        EXPECT_EQ(e.result, 1) << c.name;
        EXPECT_EQ(e.headerWhole, 1) << c.name;
        // If the header call counts 3 images, a whole file must have started 3 and a cut one 4,
        // the last being the image that breaks off.
        EXPECT_EQ(e.imagesStarted, count + (c.cut ? 1 : 0)) << c.name;
        EXPECT_EQ(e.trailer, c.cut ? 0 : 1) << c.name;
    }
}

TEST_F(FileEndingExports, NoWalkRefusesWithoutWriting) {
    Ending e = EndingOf(ctx);
    EXPECT_EQ(e.result, 0) << "new context";
    EXPECT_TRUE(e.untouched());

    int32_t count = 0;
    const std::string whole = Start().image(0, 0, 1, 1).trailer().write("whole.gif");
    // GIF97a is neither of the two GIF signatures, GIF87a and GIF89a, so this file is refused as
    // no GIF at all. Unlike a damaged GIF, it leaves no ending to report.
    const std::string notGif = GifBuilder().header("GIF97a").screen(1, 1, 0).trailer().write("not.gif");
    const std::string missing = TempPath("missing.gif");
    for (const std::string& failing : {notGif, missing}) {
        // Gives the context an ending first, so that the failing read has something to discard.
        // Without this step the refusal could come just from a context that had read nothing.
        ASSERT_EQ(ReadHeader(whole, &count), 1);
        ASSERT_EQ(EndingOf(ctx).result, 1);
        ASSERT_EQ(ReadHeader(failing, &count), 0);
        e = EndingOf(ctx);
        EXPECT_EQ(e.result, 0) << failing;
        EXPECT_TRUE(e.untouched()) << failing;
        // This is the error of the refused GetFileEnding itself, which has replaced the one
        // ReadFileHeader left.
        EXPECT_EQ(GetReadWriteError(ctx), kReadWriteInvalidArgument) << failing;
    }

    // The loop ended on a failed read, so an ending has to be read again; otherwise the calls
    // below would be refused for want of one and not for the null output.
    ASSERT_EQ(ReadHeader(whole, &count), 1);
    for (int missingOutput = 0; missingOutput < 3; ++missingOutput) {
        Ending f;
        // Leaves out one output in each round. The two others must still hold 77, which shows that
        // the pointers are checked before the first value is written.
        f.result = GetFileEnding(missingOutput == 0 ? nullptr : &f.headerWhole,
                                 missingOutput == 1 ? nullptr : &f.imagesStarted,
                                 missingOutput == 2 ? nullptr : &f.trailer, ctx);
        EXPECT_EQ(f.result, 0) << missingOutput;
        EXPECT_TRUE(f.untouched()) << missingOutput;
    }
    e = EndingOf(nullptr);
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(e.untouched());
    // The refused calls must not have cost the context its ending.
    EXPECT_EQ(EndingOf(ctx).result, 1);
}

struct ColourTable {
    int32_t result = kUntouched;
    int32_t local = kUntouched;
    int32_t otherThanGlobal = kUntouched;
};

ColourTable ColourTableOf(ReadWriteContext* ctx) {
    ColourTable t;
    t.result = GetFrameColourTable(&t.local, &t.otherThanGlobal, ctx);
    return t;
}

TEST_F(FileEndingExports, TellsTheSelectedFramesColourTable) {
    // Frames 0 to 3: the global table, a local copy of it (the builder's
    // tables of one size hold the same entries), a larger local table, and
    // one of the global table's size with an entry changed.
    Bytes bytes = Start().image(0, 0, 1, 1).image(0, 0, 1, 1, WithTable(4)).image(0, 0, 1, 1, WithTable(8)).bytes();
    // Taken before frame 3 is appended, when bytes.size() is the offset at which that frame will
    // begin. Its table follows 1 separator byte and 9 descriptor bytes, hence the 10.
    const size_t localTableAt = bytes.size() + 10;  // after the separator and the descriptor
    bytes = GifBuilder().raw(bytes).image(0, 0, 1, 1, WithTable(4)).trailer().bytes();
    // Entry 2 starts 3 * 2 bytes into the table, and + 1 picks its green value. Flipping the
    // lowest bit changes it by 1, so the tables differ in a single byte and a comparison of sizes
    // alone would miss it.
    bytes[localTableAt + 3 * 2 + 1] ^= 0x01;
    const std::string changed = TempPath("changed.gif");
    WriteBytes(changed, bytes);
    const std::string withoutGlobal =
        GifBuilder().header().screen(4, 4, 0).image(0, 0, 1, 1, WithTable(4)).image(0, 0, 1, 1).trailer().write(
            "no-global.gif");

    struct Case {
        const char* name;
        std::string path;
        int32_t frame;
        int32_t local;
        int32_t otherThanGlobal;
    };
    // A local table counts as other than global when its size or an entry differs, or when there
    // is no global table to match. A frame without a local table gives 0 for both, even if the
    // file has no global table either.
    const std::vector<Case> cases = {
        {"the global table", changed, 0, 0, 0},
        {"a local copy of the global table", changed, 1, 1, 0},
        {"a larger local table", changed, 2, 1, 1},
        {"a local table with another entry", changed, 3, 1, 1},
        {"a local table without a global one", withoutGlobal, 0, 1, 1},
        {"neither table", withoutGlobal, 1, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t count = 0;
        // Read again for each case, as the cases move from one file to another within the same
        // context.
        ASSERT_EQ(ReadHeader(c.path, &count), 1) << c.name;
        ASSERT_EQ(SelectFrame(c.path, c.frame), 1) << c.name;
        const ColourTable t = ColourTableOf(ctx);
        EXPECT_EQ(t.result, 1) << c.name;
        EXPECT_EQ(t.local, c.local) << c.name;
        EXPECT_EQ(t.otherThanGlobal, c.otherThanGlobal) << c.name;
    }
}

TEST_F(FileEndingExports, NoFrameSelectedRefusesWithoutWriting) {
    const std::string path = Start().image(0, 0, 1, 1, WithTable(2)).trailer().write("one.gif");
    ColourTable t = ColourTableOf(ctx);
    EXPECT_EQ(t.result, 0) << "new context";
    EXPECT_EQ(t.local, kUntouched);

    int32_t count = 0;
    ASSERT_EQ(ReadHeader(path, &count), 1);
    // Reading the header alone selects no frame; that takes a successful ReadFrameHeader.
    EXPECT_EQ(ColourTableOf(ctx).result, 0) << "after ReadFileHeader";
    ASSERT_EQ(SelectFrame(path, 0), 1);
    EXPECT_EQ(ColourTableOf(ctx).result, 1);
    // The file holds one image, so index 1 is just past the end. The failure also drops frame 0,
    // which was selected until then.
    EXPECT_EQ(SelectFrame(path, 1), 0);
    t = ColourTableOf(ctx);
    EXPECT_EQ(t.result, 0) << "after a failed ReadFrameHeader";
    EXPECT_EQ(GetReadWriteError(ctx), kReadWriteInvalidArgument);
    EXPECT_EQ(t.local, kUntouched);
    EXPECT_EQ(t.otherThanGlobal, kUntouched);

    // Selects frame 0 again after the failure above, so that the null output is the one reason
    // left for a refusal.
    ASSERT_EQ(SelectFrame(path, 0), 1);
    for (int missing = 0; missing < 2; ++missing) {
        ColourTable m;
        m.result = GetFrameColourTable(missing == 0 ? nullptr : &m.local, missing == 1 ? nullptr : &m.otherThanGlobal,
                                       ctx);
        EXPECT_EQ(m.result, 0) << missing;
        EXPECT_EQ(m.local, kUntouched) << missing;
        EXPECT_EQ(m.otherThanGlobal, kUntouched) << missing;
    }
    EXPECT_EQ(ColourTableOf(nullptr).result, 0);
    // Frame 0 is still selected after the refused calls.
    EXPECT_EQ(ColourTableOf(ctx).result, 1);
}

}  // namespace
}  // namespace quorlan::testing
