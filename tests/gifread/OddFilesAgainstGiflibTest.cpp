// Hand-made files of odd structure read through the exports: the count, the
// frames it includes and their pixels are what giflib, an independent
// decoder, finds; where giflib refuses a file, every frame the count
// includes still reads and none beyond it.
#include <gtest/gtest.h>

#include <string>

#include "tests/gifread/LzwStreams.h"
#include "tests/support/DecodedGif.h"
#include "tests/support/ExportReading.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/GiflibReadBack.h"

namespace quorlan::testing {
namespace {

GifBuilder Start(int globalEntries) {
    GifBuilder gif;
    gif.header().screen(4, 2, WithTable(globalEntries)).table(globalEntries);
    return gif;
}

// A 4 x 2 frame's image data at minimum code size 8: clear, the indices as
// literals, end.
Bytes ImageDataOf(const Bytes& indices) {
    Codes codes = {256};
    codes.insert(codes.end(), indices.begin(), indices.end());
    codes.push_back(257);
    return FrameSubBlocks(PackCodes(8, codes), {255});
}

const Bytes kWideIndices = {0, 1, 2, 3, 4, 5, 200, 255};
const Bytes kFourBitIndices = {0, 1, 2, 3, 4, 5, 15, 9};

struct OddFile {
    const char* name;
    Bytes bytes;
    int32_t images;  // ours, also where giflib refuses the file
};

// The frames giflib decodes, placed, timed and indexed as giflib has them.
void ExpectGiflibsFrames(const DeliveredFile& ours, const DecodedGif& giflib) {
    ASSERT_EQ(ours.imageCount, static_cast<int32_t>(giflib.frames.size()));
    for (size_t i = 0; i < giflib.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const DecodedFrame& expected = giflib.frames[i];
        const DeliveredFrame& frame = ours.frames[i];
        EXPECT_EQ(frame.left, expected.left);
        EXPECT_EQ(frame.width, expected.width);
        EXPECT_EQ(frame.height, expected.height);
        if (expected.hasControl) {
            EXPECT_EQ(frame.hasControlExtension, 1);
            EXPECT_EQ(frame.delay, expected.delay);
        }
        Bytes indices;
        ASSERT_TRUE(UnpackFrame(frame, &indices));
        EXPECT_EQ(indices, expected.indices);
    }
}

TEST(OddFilesAgainstGiflib, CountAndFramesAreTheImagesGiflibSees) {
    const OddFile cases[] = {
        // Indices beyond the global table's depth, within the local table's.
        {"2-entry global table, 256-entry local",
         Start(2).descriptor(0, 0, 4, 2, WithTable(256)).raw(ImageDataOf(kWideIndices)).trailer().bytes(), 1},
        {"16-entry global table, 256-entry local",
         Start(16).descriptor(0, 0, 4, 2, WithTable(256)).raw(ImageDataOf({0, 17, 2, 3, 4, 5, 200, 255})).trailer()
             .bytes(),
         1},
        {"2-entry global table, 16-entry local in the second frame",
         Start(2)
             .descriptor(0, 0, 4, 2)
             .raw(ImageDataOf({1, 0, 1, 1, 0, 0, 1, 0}))
             .descriptor(0, 0, 4, 2, WithTable(16))
             .raw(ImageDataOf(kFourBitIndices))
             .trailer()
             .bytes(),
         2},
        // The control extension's second sub-block is data, whatever its
        // first byte: no image starts inside it.
        {"graphic control whose second sub-block starts with a separator",
         Start(2)
             .raw({0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00})
             .raw({0x0A, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00})
             .image(5, 0, 1, 1)
             .trailer()
             .bytes(),
         1},
        {"graphic control whose extra sub-blocks hold introducers",
         Start(2)
             .raw({0x21, 0xF9, 0x04, 0x00, 0x0C, 0x00, 0x00, 0x02, 0x2C, 0x21, 0x01, 0x3B, 0x00})
             .image(5, 0, 1, 1)
             .image(7, 0, 1, 1)
             .trailer()
             .bytes(),
         2},
        // A first size byte of 0 is the extension's terminator.
        {"graphic control of size 0, no terminator after it",
         Start(2).raw({0x21, 0xF9, 0x00}).image(5, 0, 1, 1).trailer().bytes(), 1},
        {"graphic control of size 0 between two images",
         Start(2).image(3, 0, 1, 1).raw({0x21, 0xF9, 0x00}).image(5, 0, 1, 1).trailer().bytes(), 2},
        // giflib refuses these: an extension where the minimum code size
        // belongs, which the frame readers pass over as the count does.
        {"comment between a local table and the minimum code size",
         Start(2).descriptor(5, 0, 1, 1, WithTable(4)).extension(0xFE, "note").imageData().trailer().bytes(), 1},
        {"graphic control between a local table and the minimum code size, then an image",
         Start(2)
             .descriptor(5, 0, 1, 1, WithTable(4))
             .graphicControl(9, 1)
             .imageData()
             .image(7, 0, 1, 1)
             .trailer()
             .bytes(),
         2},
    };
    for (const OddFile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteTemp("odd.gif", c.bytes);
        const DeliveredFile ours = ReadThroughExports(path, [](int32_t count) {
            // One past the count too, which no frame may answer.
            std::vector<int32_t> frames = EveryFrame(count);
            frames.push_back(count);
            return frames;
        });
        ASSERT_EQ(ours.result, 1);
        ASSERT_EQ(ours.imageCount, c.images);
        for (int32_t i = 0; i < ours.imageCount; ++i) {
            EXPECT_EQ(ours.frames[i].headerResult, 1) << "frame " << i;
            EXPECT_EQ(ours.frames[i].pixelResult, 1) << "frame " << i;
        }
        EXPECT_EQ(ours.frames.back().headerResult, 0) << "frame " << ours.imageCount;
        EXPECT_EQ(ours.frames.back().pixelResult, 0) << "frame " << ours.imageCount;
        const DecodedGif giflib = ReadWithGiflib(path);
        if (giflib.ok) ExpectGiflibsFrames(ours, giflib);
    }
}

// One type for every frame of a file, deep enough for its largest table;
// SetPalette gets each frame's own table.
TEST(OddFilesAgainstGiflib, EveryFrameHasTheTypeOfTheDeepestTable) {
    const std::string path = WriteTemp("types.gif", Start(2)
                                                        .descriptor(0, 0, 4, 2)
                                                        .raw(ImageDataOf({1, 0, 1, 1, 0, 0, 1, 0}))
                                                        .descriptor(0, 0, 4, 2, WithTable(256))
                                                        .raw(ImageDataOf(kWideIndices))
                                                        .trailer()
                                                        .bytes());
    const DeliveredFile ours = ReadThroughExports(path);
    ASSERT_EQ(ours.imageCount, 2);
    EXPECT_EQ(ours.frames[0].type, kImage256Colours);
    EXPECT_EQ(ours.frames[0].palette, ExpectedEntries(2));
    EXPECT_EQ(ours.frames[1].type, kImage256Colours);
    EXPECT_EQ(ours.frames[1].palette, ExpectedEntries(256));
}

}  // namespace
}  // namespace quorlan::testing
