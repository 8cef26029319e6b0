// The file header export: screen size, image type, global palette, image
// count and looping count.
#include <gtest/gtest.h>

#include <vector>

#include "gifread/FileHeaderReader.h"
#include "host/HostInterfaces.h"
#include "tests/doubles/FileFaults.h"
#include "tests/gifread/ContextTest.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/FaultSweep.h"
#include "tests/gifread/ExportAnswer.h"

namespace quorlan::testing {
namespace {

// Runs ReadFileHeader on built, damaged and corpus files and checks both places where it leaves
// its results. Screen size, image count and looping count come back through pointers and are
// gathered in a FileHeader, while the image type, the palette and the directory are left in the
// context. Read turns the result into 1 or 0 and checks after each call that no file stays open. A
// test may call Read several times on one context, which is how leftovers of an earlier file are
// caught. The -7 in the fields marks an output that was not written.
struct FileHeader {
    int32_t result = -7;
    int32_t width = -7;
    int32_t height = -7;
    int32_t imageCount = -7;
    int32_t loopCount = -7;
};

class FileHeaderTest : public ContextTest {
protected:
    FileHeader Read(const std::string& path) {
        FileHeader h;
        h.result = ExportAnswer(ReadFileHeader(path.c_str(), &h.width, &h.height, &h.imageCount, &h.loopCount, *ctx_));
        EXPECT_EQ(OpenHandleCount(), 0) << path;
        return h;
    }
    FileHeader Read(const GifBuilder& gif) { return Read(gif.write("header.gif")); }

    // Copies just the bytes in use, so a context without a palette gives an empty array that
    // compares equal to zero expected entries.
    Bytes Palette() const { return Bytes(ctx_->palette, ctx_->palette + ctx_->paletteBytes); }
};

// The packed byte and the number of entries written are separate, so that a screen can carry a
// size field without a table, as with 0x03 and 0 entries. With the table flag set the two must
// agree, or the bytes after the screen descriptor are read as something else.
GifBuilder Start(uint8_t packed = WithTable(2), int entries = 2) {
    GifBuilder gif;
    gif.header().screen(3, 2, packed).table(entries);
    return gif;
}

struct TableCase {
    int entries;
    uint8_t packed;
    int32_t type;
    int32_t paletteBytes;
};

TEST_F(FileHeaderTest, TypeAndPaletteFollowTheGlobalTableSize) {
    // Only 1 bit and 4 bits have a type of their own; 4 and 8 entries go up to 256 colours. The
    // palette takes four bytes an entry, so 16 entries fill 64. Without a table the size field
    // decides: 0x03 means 3 + 1 = 4 bits, hence sixteen colours and an empty palette.
    const TableCase cases[] = {
        {2, WithTable(2), kImageTwoColours, 8},         {4, WithTable(4), kImage256Colours, 16},
        {8, WithTable(8), kImage256Colours, 32},        {16, WithTable(16), kImageSixteenColours, 64},
        {128, WithTable(128), kImage256Colours, 512},   {256, WithTable(256), kImage256Colours, 1024},
        {0, 0x00, kImageTwoColours, 0},                 {0, 0x03, kImageSixteenColours, 0},
    };
    for (const TableCase& c : cases) {
        FileHeader h = Read(Start(c.packed, c.entries).image(0, 0, 1, 1).trailer());
        ASSERT_EQ(h.result, 1) << c.entries;
        EXPECT_EQ(h.width, 3);
        EXPECT_EQ(h.height, 2);
        EXPECT_EQ(h.imageCount, 1);
        EXPECT_EQ(ctx_->imageType, c.type) << c.entries;
        EXPECT_EQ(ctx_->paletteBytes, c.paletteBytes) << c.entries;
        EXPECT_EQ(Palette(), ExpectedEntries(c.entries)) << c.entries;
    }
}

struct LocalTypeCase {
    const char* name;
    uint8_t screenPacked;
    int globalEntries;
    std::vector<uint8_t> imagePackeds;  // one image each
    int32_t type;
};

// The type is deep enough for every colour table of the file, global and
// local (by the global table's rule: 1 bit two colours, 4 bits 16, else 256),
// so one type holds for all its frames and no frame is delivered at fewer bits
// than its table needs. Without any table the screen's size field decides.
TEST_F(FileHeaderTest, TypeIsDeepEnoughForEveryColourTable) {
    // The deepest table wins, wherever it stands: with 2 global entries and 4 local ones the need
    // is 2 bits, which go up to 256 colours. A single local table is enough to put the screen's
    // size field out of play, so size field 7 with 2 local entries gives two colours. An image
    // packed byte of 0x07 has no table flag, so there the screen's 7 decides.
    const LocalTypeCase cases[] = {
        {"256 local entries, size field 0", 0x00, 0, {WithTable(256)}, kImage256Colours},
        {"the largest of several, not the last", 0x00, 0, {WithTable(2), WithTable(256), WithTable(16), 0},
         kImage256Colours},
        {"4 and 8 local entries", 0x00, 0, {WithTable(4), WithTable(8)}, kImage256Colours},
        {"16 and 2 local entries", 0x00, 0, {WithTable(16), 0, WithTable(2)}, kImageSixteenColours},
        {"2 local entries, size field 7", 0x07, 0, {WithTable(2)}, kImageTwoColours},
        {"no table at all, size field 0", 0x00, 0, {0, 0}, kImageTwoColours},
        {"no table at all, size field 7", 0x07, 0, {0x07}, kImage256Colours},
        {"16-entry global table, 256-entry local", WithTable(16), 16, {WithTable(256)}, kImage256Colours},
        {"2-entry global table, 256-entry local", WithTable(2), 2, {WithTable(256)}, kImage256Colours},
        {"2-entry global table, 16-entry local after a frame without", WithTable(2), 2, {0, WithTable(16)},
         kImageSixteenColours},
        {"2-entry global table, 4-entry local", WithTable(2), 2, {WithTable(4)}, kImage256Colours},
        {"16-entry global table, smaller locals", WithTable(16), 16, {WithTable(2), WithTable(8)},
         kImageSixteenColours},
        {"256-entry global table, 2-entry local", WithTable(256), 256, {WithTable(2)}, kImage256Colours},
        {"2-entry global table, 2-entry local", WithTable(2), 2, {WithTable(2)}, kImageTwoColours},
    };
    for (const LocalTypeCase& c : cases) {
        GifBuilder gif = Start(c.screenPacked, c.globalEntries);
        for (uint8_t packed : c.imagePackeds) gif.image(0, 0, 1, 1, packed);
        FileHeader h = Read(gif.trailer());
        ASSERT_EQ(h.result, 1) << c.name;
        EXPECT_EQ(h.imageCount, static_cast<int32_t>(c.imagePackeds.size())) << c.name;
        EXPECT_EQ(ctx_->imageType, c.type) << c.name;
        // Local tables deepen the type but add nothing to the palette, which holds the global
        // table alone.
        EXPECT_EQ(ctx_->paletteBytes, c.globalEntries * 4) << c.name;
    }
}

TEST_F(FileHeaderTest, ScreenSizeIsUnsigned) {
    GifBuilder gif;
    // Both sizes have their top bit set. Taken as signed 16-bit numbers they would turn negative,
    // 0x8001 into -32767 instead of 32769.
    FileHeader h = Read(gif.header().screen(0xFEDC, 0x8001, 0).image(0, 0, 1, 1).trailer());
    ASSERT_EQ(h.result, 1);
    EXPECT_EQ(h.width, 0xFEDC);
    EXPECT_EQ(h.height, 0x8001);
}

struct LoopCase {
    const char* name;
    GifBuilder gif;
    int32_t loopCount;
};

TEST_F(FileHeaderTest, LoopCountComesFromTheExtensionsBeforeTheFirstImage) {
    const Bytes iccIdentifier = {'I', 'C', 'C', 'R', 'G', 'B', 'G', '1', '0', '1', '2'};
    // Without a looping extension the answer is 1, while a stored 0 stays 0. The shape decides,
    // not the identifier: a first sub-block of 11 bytes and a second of 3. So the last row takes
    // 0x0C = 12 from a block with the ICC identifier and passes over the sub-blocks behind it,
    // whereas a second sub-block of 4 bytes leaves the default 1.
    const LoopCase cases[] = {
        {"no application extension", Start(), 1},
        {"count 0", Start().loop(0), 0},
        {"largest count", Start().loop(65535), 65535},
        {"another identifier", Start().loop(7, "ANIMEXTS1.0"), 7},
        {"the last of two", Start().loop(8).loop(9), 9},
        {"after a graphic control with zero data", Start().graphicControl(0, 0, 0x00).loop(3), 3},
        {"after a comment", Start().extension(0xFE, std::string(600, '\0')).loop(4), 4},
        {"after an application extension with no sub-blocks", Start().raw({0x21, 0xFF, 0x00}).loop(5), 5},
        {"after one whose second size byte is 0",
         Start().raw({0x21, 0xFF, 0x0B}).raw(iccIdentifier).raw({0x00}).loop(6), 6},
        {"after one whose first sub-block is not 11 bytes",
         Start().raw({0x21, 0xFF, 0x05, 1, 2, 3, 4, 5, 0x02, 0x21, 0x2C, 0x00}).loop(10), 10},
        {"second sub-block not 3 bytes",
         Start().raw({0x21, 0xFF, 0x0B}).raw(iccIdentifier).raw({0x04, 0x01, 0x09, 0x00, 0x2C, 0x00}), 1},
        {"more sub-blocks after the count",
         Start().loop(2).raw(Bytes{0x21, 0xFF, 0x0B}).raw(iccIdentifier)
             .raw({0x03, 0x01, 0x0C, 0x00, 0x05, 0x02, 0x00, 0x04, 0x00, 0x21, 0x00}),
         12},
    };
    for (const LoopCase& c : cases) {
        // The row is const and the builder's calls add to the object itself, so the images go onto
        // a copy.
        GifBuilder gif = c.gif;
        // The count of 99 stands behind the first image and must not be seen; no row expects it.
        FileHeader h = Read(gif.image(0, 0, 1, 1).loop(99).image(0, 0, 1, 1).trailer());
        EXPECT_EQ(h.result, 1) << c.name;
        EXPECT_EQ(h.loopCount, c.loopCount) << c.name;
        EXPECT_EQ(h.imageCount, 2) << c.name;
    }
}

struct OutcomeCase {
    const char* name;
    Bytes file;
    int32_t result;
    int32_t imageCount;
};

TEST_F(FileHeaderTest, SucceedsOnceABlockOtherThanAnExtensionFollows) {
    const Bytes withTable = Start().bytes();
    // Result and count are independent. A file that ends after its table or an extension fails,
    // but its signature was good, so the count is 0 and not -1. A first image cut short succeeds
    // with 0 images, because its separator already ends the header. The signature takes 6 bytes
    // and the screen descriptor 7, so cutting at 10 falls inside the descriptor.
    const OutcomeCase cases[] = {
        {"header, table and trailer", Start().trailer().bytes(), 1, 0},
        {"ends right after the table", withTable, 0, 0},
        {"ends inside the table", Cut(withTable, 1), 0, 0},
        {"ends inside the screen descriptor", Bytes(withTable.begin(), withTable.begin() + 10), 0, 0},
        {"ends after an extension", Start().loop(0).bytes(), 0, 0},
        {"ends inside an extension", Start().extension(0xFE, "note").bytes(), 0, 0},
        {"ends inside the looping count",
         Start().raw({0x21, 0xFF, 0x0B}).raw(Bytes(11, 'N')).raw({0x03, 0x01, 0x05}).bytes(), 0, 0},
        {"first image cut", Start().descriptor(0, 0, 1, 1).raw({0x02, 0x05}).bytes(), 1, 0},
        {"image after the trailer", Start().image(0, 0, 1, 1).trailer().image(0, 0, 1, 1).bytes(), 1, 2},
        {"not a GIF", GifBuilder().header("GIF97a").screen(1, 1, 0).trailer().bytes(), 0, -1},
        {"shorter than the signature", Bytes{'G', 'I', 'F'}, 0, -1},
    };
    for (const OutcomeCase& c : cases) {
        FileHeader h = Read(WriteTemp("outcome.gif", c.file));
        EXPECT_EQ(h.result, c.result) << c.name;
        EXPECT_EQ(h.imageCount, c.imageCount) << c.name;
    }
    EXPECT_EQ(Read(TempPath("absent.gif")).imageCount, -1);
}

// A file that cannot be opened counts -1 and keeps nothing of the file
// counted before it: no palette and no directory.
TEST_F(FileHeaderTest, MissingFileCountsMinusOneAndKeepsNothingOfTheFileBefore) {
    ASSERT_EQ(Read(Start(WithTable(16), 16).image(0, 0, 1, 1).trailer()).result, 1);
    // Makes sure that the first file did leave a directory; otherwise the check for an empty path
    // at the end would prove nothing.
    ASSERT_NE(ctx_->directory.path[0], '\0');
    FileHeader h = Read(TempPath("absent.gif"));
    EXPECT_EQ(h.result, 0);
    EXPECT_EQ(h.imageCount, -1);
    EXPECT_EQ(ctx_->paletteBytes, 0);
    EXPECT_EQ(ctx_->directory.path[0], '\0');
}

TEST_F(FileHeaderTest, FailureLeavesNoPalette) {
    ASSERT_EQ(Read(Start(WithTable(16), 16).trailer()).result, 1);
    ASSERT_EQ(ctx_->paletteBytes, 64);
    // The same file without its trailer: the table is complete, yet the call fails after it.
    // Neither these 16 entries nor the 64 bytes of the call before may remain.
    EXPECT_EQ(Read(Start(WithTable(16), 16)).result, 0);
    EXPECT_EQ(ctx_->paletteBytes, 0);
}

// Every read, seek and open made on the way fails in turn: the call answers 0
// or 1, never leaves a file open, and succeeds once the fault comes too late.
// A failed open, read or seek fails the call: an unreadable file never passes
// for a shorter one with fewer images.
TEST_F(FileHeaderTest, EveryFailedFileCallFailsTheCallAndClosesTheFile) {
    std::string path = Start(WithTable(16), 16).graphicControl(1, 2).loop(3).image(0, 0, 1, 1).trailer().write("f.gif");
    for (FileCall kind : {FileCall::kOpen, FileCall::kRead, FileCall::kSeek}) {
        SweepFaults([&](FaultAttempt& turn) {
            const int n = turn.n;
            // Sets the call counts back, so that n counts the calls of this attempt alone.
            ResetFileFaults();
            FailNth(kind, n);
            FileHeader h = Read(path);
            // Fewer calls than n means that the fault was not met and the read ran undisturbed. It
            // must then succeed, and the sweep is told that it has gone past the last call.
            if (FileCallCount(kind) < n) {
                EXPECT_EQ(h.result, 1) << n;
                EXPECT_EQ(h.loopCount, 3) << n;
                turn.reached = false;
                return;
            }
            EXPECT_EQ(h.result, 0) << n;
        });
    }
}

// The count and the screen header come from one open of the file, which
// is the open file's identity the directory is built for.
TEST_F(FileHeaderTest, OneOpenServesTheCountAndTheScreenHeader) {
    std::string path = Start(WithTable(16), 16).loop(3).image(0, 0, 1, 1).image(0, 0, 1, 1).trailer().write("o.gif");
    // The counts checked below must cover this one Read and nothing before it.
    ResetFileFaults();
    FileHeader h = Read(path);
    EXPECT_EQ(h.result, 1);
    EXPECT_EQ(h.imageCount, 2);
    EXPECT_EQ(h.loopCount, 3);
    EXPECT_EQ(FileCallCount(FileCall::kOpen), 1);
    EXPECT_EQ(FileCallCount(FileCall::kIdentify), 1);
}

struct CorpusCase {
    const char* file;
    int32_t width;
    int32_t height;
    int32_t imageCount;
    int32_t loopCount;
    int32_t type;
};

TEST_F(FileHeaderTest, CorpusFiles) {
    // A looping count of 1 also stands for files where no count is found before the first image,
    // such as the one with an empty colour profile. A file without frames still succeeds, with 0
    // images.
    const CorpusCase cases[] = {
        // Application extensions whose second sub-block is empty stand before the looping one.
        {"wuffs/artificial-gif/metadata-empty.gif", 2, 2, 1, 2000, kImage256Colours},
        {"gif-test-suite/icc-color-profile-empty.gif", 1, 1, 1, 1, kImage256Colours},
        // Looping counts that stand after the first image are not seen.
        {"wuffs/artificial-gif/multiple-loop-counts.gif", 2, 2, 4, 1, kImage256Colours},
        {"gif-test-suite/loop-max.gif", 1, 1, 1, 65535, kImage256Colours},
        {"gif-test-suite/loop-buffer.gif", 1, 1, 1, 0, kImage256Colours},
        {"gif-test-suite/loop-animexts.gif", 1, 1, 1, 0, kImage256Colours},
        {"gif-test-suite/depth1.gif", 1, 1, 1, 1, kImageTwoColours},
        {"gif-test-suite/depth4.gif", 1, 1, 1, 1, kImageSixteenColours},
        {"gif-test-suite/animation.gif", 2, 2, 4, 0, kImageTwoColours},
        {"gif-test-suite/extra-data.gif", 1, 1, 1, 1, kImage256Colours},
        {"wuffs/artificial-gif/no-frames.gif", 1, 1, 0, 1, kImage256Colours},
        {"wuffs/muybridge.gif", 30, 20, 15, 0, kImage256Colours},
        // No global colour table; its local tables have 256 entries.
        {"gif-test-suite/high-color.gif", 32, 32, 4, 1, kImage256Colours},
    };
    for (const CorpusCase& c : cases) {
        // The corpus files are read where they lie, through the same Read as the built ones, so
        // the check for open handles applies to them too.
        FileHeader h = Read(CorpusPath(c.file));
        EXPECT_EQ(h.result, 1) << c.file;
        EXPECT_EQ(h.width, c.width) << c.file;
        EXPECT_EQ(h.height, c.height) << c.file;
        EXPECT_EQ(h.imageCount, c.imageCount) << c.file;
        EXPECT_EQ(h.loopCount, c.loopCount) << c.file;
        EXPECT_EQ(ctx_->imageType, c.type) << c.file;
    }
}

}  // namespace
}  // namespace quorlan::testing
