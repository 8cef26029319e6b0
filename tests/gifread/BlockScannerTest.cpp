// Counting images, locating one and passing over sub-blocks, on files built
// block by block.
#include <gtest/gtest.h>

#include "gifread/BlockScanner.h"
#include "gifread/FileBytes.h"
#include "platform/FileGuard.h"
#include "tests/doubles/FileFaults.h"
#include "tests/support/GifBuilder.h"

namespace quorlan::testing {
namespace {

// Writes small GIF files to disk, opens them and runs the scanner's count, its search for one
// image and its sub-block skipping over the real handle. The files are assembled block by block,
// so that a row can cut one short at a chosen byte or plant separator and introducer values inside
// data. Counting takes in images whose data is complete, while locating needs just the descriptor.
// After a successful search or skip the tests read on from the same handle, because the position
// left there is part of the result.
GifBuilder Start(const std::string& signature = "GIF89a") {
    GifBuilder gif;
    gif.header(signature).screen(4, 4, WithTable(2)).table(2);
    return gif;
}

// Image i of these files sits at left 10 * i + 1, so the position a walk
// leaves can be checked.
uint16_t LeftOf(int image) { return static_cast<uint16_t>(10 * image + 1); }

// The count of the file at path, opened for it and closed after; -1 when
// the count fails.
int32_t CountImagesAt(const std::string& path, int32_t* largestLocalTableBits) {
    FileGuard file(_lopen(path.c_str(), kOpenForReading));
    EXPECT_TRUE(file.isOpen()) << path;
    // No row expects -7, so a count that reports success without storing a number fails the
    // comparison.
    int32_t imageCount = -7;
    if (!CountImagesIn(file.get(), path.c_str(), &imageCount, largestLocalTableBits, nullptr).ok()) return -1;
    return imageCount;
}

// The walk from the start: a new directory answers for nothing, so nothing
// shortens it. The index found, or -1.
int32_t LocateFromTheStart(const std::string& path, HFILE file, int32_t index, int32_t* transparentIndex,
                           uint16_t* delay, FrameControl* control) {
    FrameDirectory directory;
    const Result located = LocateImageFrom(directory, path.c_str(), file, index, transparentIndex, delay, control);
    if (located.ok()) return index;
    // A search that fails must say that the image does not exist, also when the index is negative
    // or the file ends early; another error code fails the test here.
    EXPECT_EQ(located.code, kReadWriteNoSuchImage) << path;
    return -1;
}

struct CountCase {
    const char* name;
    Bytes file;
    int32_t expected;
};

// A count of -1 is kept for a file whose first four bytes are not GIF8. Once these match, a file
// that breaks off, even inside the screen descriptor, counts the images completed so far, which
// may be 0.
TEST(CountImagesIn, CountsCompleteImagesOfEveryShape) {
    // The cut rows drop bytes from the end of this file. Without its last byte it loses just the
    // trailer and still counts 2; without its last three it also loses the sub-block terminator
    // and a data byte, so the second image is incomplete and the count is 1.
    const Bytes twoImages = Start().image(LeftOf(0), 0, 1, 1).image(LeftOf(1), 0, 1, 1).trailer().bytes();
    // Neither a trailer nor stray bytes end the count, so an image after the trailer makes 3.
    // Sizes must be followed exactly: a graphic control of size 7 carries 0x2C, 0x2C, 0x21 at its
    // end, which a fixed size of 4 would expose as blocks. With size 0 the size byte is itself the
    // terminator; reading a further sub-block would take the separator 0x2C as a size of 44 and
    // swallow the image.
    const CountCase cases[] = {
        {"two images", twoImages, 2},
        {"version 87a", Start("GIF87a").image(1, 0, 1, 1).image(11, 0, 1, 1).trailer().bytes(), 2},
        {"version bytes not examined", Start("GIF8zz").image(1, 0, 1, 1).trailer().bytes(), 1},
        {"fourth byte not 8", Start("GIF99a").image(1, 0, 1, 1).trailer().bytes(), -1},
        {"not a GIF", Start("PNG89a").image(1, 0, 1, 1).trailer().bytes(), -1},
        {"shorter than the signature", GifBuilder().header("GIF89").bytes(), -1},
        {"empty file", Bytes{}, -1},
        {"ends inside the screen descriptor", GifBuilder().header().raw({4, 0, 4}).bytes(), 0},
        {"ends inside the global table", Cut(Start().bytes(), 2), 0},
        {"trailer only", Start().trailer().bytes(), 0},
        {"image after the trailer", GifBuilder().raw(twoImages).image(21, 0, 1, 1).trailer().bytes(), 3},
        {"stray bytes between blocks",
         Start().raw({0x00, 0x3B, 0x7F}).image(1, 0, 1, 1).raw({0xFF, 0x00}).image(11, 0, 1, 1).trailer().bytes(), 2},
        {"extensions and a local table passed over",
         Start()
             .extension(0xFE, std::string(300, 'c'))
             .graphicControl(7, 1)
             .image(1, 0, 1, 1, WithTable(256))
             .loop(0)
             .image(11, 0, 1, 1)
             .trailer()
             .bytes(),
         2},
        {"data holding separators and introducers",
         Start().descriptor(1, 0, 1, 1).raw({0x02, 0x05, 0x2C, 0x21, 0x2C, 0x21, 0x3B, 0x00}).trailer().bytes(), 1},
        {"graphic control longer than usual",
         Start().raw({0x21, 0xF9, 0x07, 1, 2, 0, 3, 0x2C, 0x2C, 0x21, 0x00}).image(1, 0, 1, 1).trailer().bytes(), 1},
        {"ends inside the second image's data", Cut(twoImages, 3), 1},
        {"ends right after the second image's data", Cut(twoImages, 1), 2},
        {"ends inside the second descriptor", Cut(twoImages, 10), 1},
        {"ends inside a local table",
         Cut(Start().image(1, 0, 1, 1).descriptor(11, 0, 1, 1, WithTable(4)).bytes(), 5), 1},
        {"sub-block size past the end", Start().image(1, 0, 1, 1).descriptor(11, 0, 1, 1).raw({2, 0xFF, 1, 2}).bytes(),
         1},
        {"ends after an extension introducer", Start().image(1, 0, 1, 1).raw({0x21}).bytes(), 1},
        {"graphic control of size 0, its terminator",
         Start().raw({0x21, 0xF9, 0x00}).image(1, 0, 1, 1).trailer().bytes(), 1},
        {"graphic control whose second sub-block starts with a separator",
         Start().raw({0x21, 0xF9, 0x04, 0, 0, 0, 0, 0x03, 0x2C, 0x2C, 0x2C, 0x00}).image(1, 0, 1, 1).trailer().bytes(),
         1},
        {"extension between a local table and the minimum code size",
         Start().descriptor(1, 0, 1, 1, WithTable(2)).extension(0xFE, "x").imageData().image(11, 0, 1, 1).trailer()
             .bytes(),
         2},
        {"ends inside an extension after a local table",
         Start().image(1, 0, 1, 1).descriptor(11, 0, 1, 1, WithTable(2)).raw({0x21, 0xFE, 0x05, 'x'}).bytes(), 1},
    };
    for (const CountCase& c : cases) {
        int32_t largestLocalTableBits = -1;
        EXPECT_EQ(CountImagesAt(WriteTemp("count.gif", c.file), &largestLocalTableBits), c.expected) << c.name;
        // The guard in CountImagesAt has closed the file by now, on its early return of -1 as
        // well.
        EXPECT_EQ(OpenHandleCount(), 0) << c.name;
    }
}

struct LocalTableCase {
    const char* name;
    Bytes file;
    // The table's bits, not its entries: 256 entries are 8, 16 entries are 4, and 0 means that no
    // image has a local table.
    int32_t largestLocalTableBits;
};

TEST(CountImagesIn, ReportsTheLargestLocalColourTable) {
    // The maximum is taken over the whole file, so 256 entries between 4 and 16 give 8. An image
    // packed byte of 0x07 has the table flag clear and adds nothing. In the last row the file ends
    // right after a table of 128 entries: that image is not counted, yet its 7 bits are.
    const LocalTableCase cases[] = {
        {"no local table", Start().image(1, 0, 1, 1).image(11, 0, 1, 1).trailer().bytes(), 0},
        {"one of 2 entries", Start().image(1, 0, 1, 1, WithTable(2)).trailer().bytes(), 1},
        {"the largest of several, not the last",
         Start()
             .image(1, 0, 1, 1, WithTable(4))
             .image(11, 0, 1, 1, WithTable(256))
             .image(21, 0, 1, 1, WithTable(16))
             .image(31, 0, 1, 1)
             .trailer()
             .bytes(),
         8},
        {"size field of an image without a local table plays no part",
         Start().image(1, 0, 1, 1, 0x07).image(11, 0, 1, 1, WithTable(16)).trailer().bytes(), 4},
        {"seen in an image cut short after its table",
         Cut(Start().image(1, 0, 1, 1).descriptor(11, 0, 1, 1, WithTable(128)).bytes(), 0), 7},
    };
    for (const LocalTableCase& c : cases) {
        int32_t largestLocalTableBits = -1;
        // The count itself is ignored here, since the row of the cut image is about its table
        // alone.
        CountImagesAt(WriteTemp("count.gif", c.file), &largestLocalTableBits);
        EXPECT_EQ(largestLocalTableBits, c.largestLocalTableBits) << c.name;
    }
}

struct LocateCase {
    const char* name;
    Bytes file;
    int32_t index;
    int32_t expected;  // also the image whose descriptor must follow
    // This and the delay are the caller's variables after the call, checked when the image is not
    // found as well.
    int32_t transparentIndex;
    int32_t delay;
};

// Put into the caller's variables before the search. No graphic control in the rows holds these
// values, so finding them afterwards proves that nothing was written.
constexpr int32_t kUntouchedIndex = 77;
constexpr int32_t kUntouchedDelay = 777;

TEST(LocateImageFromTheStart, FindsTheImageWithTheLastGraphicControlBeforeIt) {
    const Bytes plain = Start().image(LeftOf(0), 0, 1, 1).image(LeftOf(1), 0, 1, 1).trailer().bytes();
    // Image 1 has no graphic control of its own, so a search for it must still answer the 9 and
    // 0x1234 that stand before image 0.
    const Bytes controlFirstOnly =
        Start().graphicControl(0x1234, 9).image(LeftOf(0), 0, 1, 1).image(LeftOf(1), 0, 1, 1).trailer().bytes();
    const Bytes controlEach = Start()
                                  .graphicControl(10, 1)
                                  .image(LeftOf(0), 0, 1, 1)
                                  .graphicControl(20, 2)
                                  .image(LeftOf(1), 0, 1, 1)
                                  .trailer()
                                  .bytes();
    // Each graphic control replaces the values of the one before, and bytes it lacks count as 0.
    // With size 2 the data is 0x01, 0x34: the delay becomes 0x34 and the index 0, with nothing
    // left of 0xFFFF and 0xFF. Size 0 gives 0 and 0, but a file that ends before the size byte
    // leaves the caller's values alone. Values met on the way stay written when the search fails:
    // index 2 of two images answers -1 with 2 and 20.
    const LocateCase cases[] = {
        {"no graphic control keeps the caller's values", plain, 1, 1, kUntouchedIndex, kUntouchedDelay},
        {"image 0", controlEach, 0, 0, 1, 10},
        {"image 1", controlEach, 1, 1, 2, 20},
        {"earlier image's graphic control", controlFirstOnly, 1, 1, 9, 0x1234},
        {"size 2 after a full one: delay low byte only, index 0",
         Start()
             .graphicControl(0xFFFF, 0xFF)
             .raw({0x21, 0xF9, 0x02, 0x01, 0x34, 0x00})
             .image(LeftOf(0), 0, 1, 1)
             .bytes(),
         0, 0, 0, 0x34},
        {"transparency flag clear still reports the index",
         Start().graphicControl(3, 200, 0x00).image(LeftOf(0), 0, 1, 1).bytes(), 0, 0, 200, 3},
        {"size 7: five bytes kept, the rest passed over",
         Start()
             .raw({0x21, 0xF9, 0x07, 0x01, 0x22, 0x11, 0x05, 0xAA, 0x2C, 0x21, 0x00})
             .image(LeftOf(0), 0, 1, 1)
             .image(LeftOf(1), 0, 1, 1)
             .bytes(),
         1, 1, 5, 0x1122},
        {"size 255", Start().raw({0x21, 0xF9, 0xFF, 0x01, 0x08, 0x00, 0x04}).raw(Bytes(251, 0x2C)).raw({0x00})
                         .image(LeftOf(0), 0, 1, 1).bytes(),
         0, 0, 4, 8},
        {"a separator in a graphic control's second sub-block starts no image",
         Start()
             .raw({0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x06, 0x0A, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x00})
             .image(LeftOf(0), 0, 1, 1)
             .image(LeftOf(1), 0, 1, 1)
             .bytes(),
         1, 1, 6, 10},
        {"graphic control of size 0: the next block follows",
         Start().graphicControl(7, 3).raw({0x21, 0xF9, 0x00}).image(LeftOf(0), 0, 1, 1).bytes(), 0, 0, 0, 0},
        {"index equal to the count", controlEach, 2, -1, 2, 20},
        {"negative index", plain, -1, -1, kUntouchedIndex, kUntouchedDelay},
        {"cut image is found", Cut(plain, 3), 1, 1, kUntouchedIndex, kUntouchedDelay},
        {"image after a cut one is not", Cut(plain, 4), 2, -1, kUntouchedIndex, kUntouchedDelay},
        {"image after the trailer", GifBuilder().raw(plain).image(LeftOf(2), 0, 1, 1).bytes(), 2, 2,
         kUntouchedIndex, kUntouchedDelay},
        {"ends at the graphic control's size byte", Start().image(LeftOf(0), 0, 1, 1).raw({0x21, 0xF9}).bytes(), 1,
         -1, kUntouchedIndex, kUntouchedDelay},
        {"ends inside the screen descriptor", GifBuilder().header().raw({4, 0, 4}).bytes(), 0, -1, kUntouchedIndex,
         kUntouchedDelay},
    };
    for (const LocateCase& c : cases) {
        std::string path = WriteTemp("locate.gif", c.file);
        FileGuard file(_lopen(path.c_str(), kOpenForReading));
        ASSERT_TRUE(file.isOpen());
        int32_t transparentIndex = kUntouchedIndex;
        uint16_t delay = kUntouchedDelay;
        FrameControl control;
        EXPECT_EQ(LocateFromTheStart(path, file.get(), c.index, &transparentIndex, &delay, &control), c.expected)
            << c.name;
        EXPECT_EQ(transparentIndex, c.transparentIndex) << c.name;
        EXPECT_EQ(delay, c.delay) << c.name;
        // For a failed search no file position is checked, so the read below is for found images.
        if (c.expected < 0) continue;
        uint8_t left[2] = {};
        // The helper returns the index it was asked for, so the comparison above proves success
        // but not which image was found. The handle must stand just behind the separator, where
        // the descriptor begins with the left position: 1 for image 0, 11 for image 1.
        ASSERT_EQ(_lread(file.get(), left, 2), 2) << c.name;
        EXPECT_EQ(left[0] | (left[1] << 8), LeftOf(c.expected)) << c.name;
    }
}

TEST(LocateImageFromTheStart, StartsFromTheBeginningWhereverTheFileStands) {
    std::string path = Start().image(LeftOf(0), 0, 1, 1).image(LeftOf(1), 0, 1, 1).trailer().write("again.gif");
    FileGuard file(_lopen(path.c_str(), kOpenForReading));
    int32_t transparentIndex = 0;
    uint16_t delay = 0;
    FrameControl control;
    ASSERT_EQ(LocateFromTheStart(path, file.get(), 1, &transparentIndex, &delay, &control), 1);
    // The first search left the handle inside image 1, past the image wanted now. Without a seek
    // back to the start, image 0 could not be found.
    ASSERT_EQ(LocateFromTheStart(path, file.get(), 0, &transparentIndex, &delay, &control), 0);
    uint8_t left[2] = {};
    ASSERT_EQ(_lread(file.get(), left, 2), 2);
    EXPECT_EQ(left[0], LeftOf(0));
}

struct ControlFactsCase {
    const char* name;
    Bytes file;
    int32_t index;
    int32_t disposalMethod;
    int32_t transparencyFlag;
    int32_t hasControlExtension;
};

// Disposal, transparency flag and the mark for a present extension belong to one image and start
// again at 0 after each image. The delay and the transparent index of the tests above differ: they
// carry over from earlier images.
TEST(LocateImageFromTheStart, ReportsTheControlFactsOfTheExtensionSinceThePreviousImage) {
    // 2 << 2 | 1 is 9: disposal 2 in bits 2 to 4 and the transparency flag in bit 0.
    const Bytes controlFirstOnly = Start()
                                       .graphicControl(10, 1, 2 << 2 | 1)
                                       .image(LeftOf(0), 0, 1, 1)
                                       .image(LeftOf(1), 0, 1, 1)
                                       .trailer()
                                       .bytes();
    // Of several extensions the last one replaces the others whole: 3 << 2 | 1 followed by 1 << 2
    // gives disposal 1 and no transparency, not a mix of both. 0xFE has bits 2 to 4 set and bit 0
    // clear, hence 7 and 0.
    const ControlFactsCase cases[] = {
        {"no graphic control", Start().image(LeftOf(0), 0, 1, 1).trailer().bytes(), 0, 0, 0, 0},
        {"disposal 2 with transparency", controlFirstOnly, 0, 2, 1, 1},
        {"not carried over to the next image", controlFirstOnly, 1, 0, 0, 0},
        {"disposal 1 without transparency", Start().graphicControl(5, 0, 1 << 2).image(LeftOf(0), 0, 1, 1).bytes(), 0,
         1, 0, 1},
        {"the last of several",
         Start().graphicControl(5, 0, 3 << 2 | 1).graphicControl(5, 0, 1 << 2).image(LeftOf(0), 0, 1, 1).bytes(), 0,
         1, 0, 1},
        {"all three disposal bits, user input and reserved bits ignored",
         Start().graphicControl(5, 0, 0xFE).image(LeftOf(0), 0, 1, 1).bytes(), 0, 7, 0, 1},
        {"one after the image belongs to the next",
         Start().image(LeftOf(0), 0, 1, 1).graphicControl(5, 0, 2 << 2 | 1).image(LeftOf(1), 0, 1, 1).bytes(), 0, 0,
         0, 0},
    };
    for (const ControlFactsCase& c : cases) {
        std::string path = WriteTemp("control.gif", c.file);
        FileGuard file(_lopen(path.c_str(), kOpenForReading));
        ASSERT_TRUE(file.isOpen());
        int32_t transparentIndex = 0;
        uint16_t delay = 0;
        FrameControl control;
        // Set beforehand so that the 0 expected below has to come from the search.
        control.interlaced = 1;
        ASSERT_EQ(LocateFromTheStart(path, file.get(), c.index, &transparentIndex, &delay, &control), c.index)
            << c.name;
        EXPECT_EQ(control.disposalMethod, c.disposalMethod) << c.name;
        EXPECT_EQ(control.transparencyFlag, c.transparencyFlag) << c.name;
        EXPECT_EQ(control.hasControlExtension, c.hasControlExtension) << c.name;
        EXPECT_EQ(control.interlaced, 0) << c.name;
    }
}

struct SkipCase {
    const char* name;
    Bytes bytes;
    bool passedOver;  // else the end of the file comes first
};

TEST(SkipSubBlocks, PassesOverUpToAndIncludingTheTerminator) {
    constexpr uint8_t kAfter = 0xEE;
    // In the first row the zeros after size 3 are data and must not be taken for the terminator.
    // The walk goes 3 bytes, then 1 byte, then meets size 0 and stops in front of kAfter.
    const SkipCase cases[] = {
        {"several sub-blocks", {3, 0, 0, 0, 1, 0, 0, kAfter}, true},
        {"terminator only", {0, kAfter}, true},
        {"longest sub-block", [] {
             Bytes b{255};
             // The size byte counts towards the 256, which leaves 255 data bytes, the most that
             // one size byte can announce.
             b.resize(256, 0x21);
             b.insert(b.end(), {0, kAfter});
             return b;
         }(),
         true},
        {"ends before the terminator", {3, 1, 2, 3}, false},
        {"size past the end", {255, 1}, false},
        {"empty", {}, false},
    };
    for (const SkipCase& c : cases) {
        std::string path = WriteTemp("blocks.bin", c.bytes);
        FileGuard file(_lopen(path.c_str(), kOpenForReading));
        ASSERT_TRUE(file.isOpen());
        const Result skipped = SkipSubBlocks(file.get());
        EXPECT_EQ(skipped.ok(), c.passedOver) << c.name;
        if (!c.passedOver) {
            // Running out of bytes must be told apart from other failures, so the result has to be
            // the end of the file and not just an error.
            EXPECT_TRUE(IsEndOfFile(skipped)) << c.name;
            continue;
        }
        uint8_t next = 0;
        // Reading kAfter shows that the terminator was consumed and nothing beyond it.
        ASSERT_EQ(_lread(file.get(), &next, 1), 1) << c.name;
        EXPECT_EQ(next, kAfter) << c.name;
    }
}

}  // namespace
}  // namespace quorlan::testing
