// The frame directory: its fixed bound whatever the file holds, and walks
// from its checkpoints that end where walks from the start end, with the same
// graphic control values and frame control facts.
#include <gtest/gtest.h>

#include "context/FrameDirectory.h"
#include "gifformat/GifLayout.h"
#include "gifread/BlockScanner.h"
#include "platform/FileGuard.h"
#include "tests/support/GifBuilder.h"

namespace quorlan::testing {
namespace {

// The bound the context carries, whatever the file: the table and the path.
static_assert(sizeof(FrameDirectory) <= 64 * 1024, "the directory stays a small fixed record");

Checkpoint CheckpointAt(int32_t offset) {
    Checkpoint checkpoint;
    checkpoint.offset = offset;
    return checkpoint;
}

TEST(FrameDirectory, MillionsOfImagesKeepTheTableBoundedAndTheWalksShort) {
    FrameDirectory directory;
    ASSERT_TRUE(StartDirectory(directory, "a.gif", FileIdentity{}));
    constexpr int32_t kImages = 3000000;
    for (int32_t image = 0; image < kImages; ++image) RecordWalkStart(directory, image, CheckpointAt(10 * image));
    EXPECT_LE(directory.count, kMaxCheckpoints);
    EXPECT_EQ(directory.walked, kImages);
    // 3e6 images over 4096 entries: a checkpoint every 1024 images.
    EXPECT_EQ(directory.stride, 1024);
    for (int32_t image : {0, 1, 1023, 1024, 123457, kImages - 1}) {
        int32_t from = -1;
        Checkpoint checkpoint;
        ASSERT_TRUE(NearestCheckpoint(directory, image, &from, &checkpoint)) << image;
        EXPECT_LE(from, image);
        EXPECT_LT(image - from, directory.stride);
        EXPECT_EQ(checkpoint.offset, 10 * from);
    }
}

TEST(FrameDirectory, TakesWalkStartsOnlyInOrderAndAnswersOnlyForItsPathAndFile) {
    FrameDirectory directory;
    FileIdentity identity;
    identity.known = true;
    identity.file = 7;
    ASSERT_TRUE(StartDirectory(directory, "a.gif", identity));
    RecordWalkStart(directory, 0, CheckpointAt(13));
    RecordWalkStart(directory, 2, CheckpointAt(99));  // image 1 not seen: no gap is filled
    RecordWalkStart(directory, 1, CheckpointAt(40));
    EXPECT_EQ(directory.count, 2);
    int32_t from = -1;
    Checkpoint checkpoint;
    ASSERT_TRUE(NearestCheckpoint(directory, 5, &from, &checkpoint));
    EXPECT_EQ(from, 1);
    EXPECT_EQ(checkpoint.offset, 40);
    RecordFound(directory, 4, CheckpointAt(70));
    ASSERT_TRUE(NearestCheckpoint(directory, 5, &from, &checkpoint));
    EXPECT_EQ(from, 4);
    EXPECT_EQ(checkpoint.offset, 70);

    EXPECT_TRUE(DirectoryAnswersFor(directory, "a.gif", identity));
    EXPECT_FALSE(DirectoryAnswersFor(directory, "b.gif", identity));
    FileIdentity changed = identity;
    changed.modified = 1;
    EXPECT_FALSE(DirectoryAnswersFor(directory, "a.gif", changed));
    const std::string longPath(kMaxDirectoryPathBytes, 'x');
    EXPECT_FALSE(StartDirectory(directory, longPath.c_str(), identity));
    EXPECT_FALSE(DirectoryAnswersFor(directory, longPath.c_str(), identity));
    EXPECT_FALSE(NearestCheckpoint(directory, 0, &from, &checkpoint));
}

// What a walk reports: the result, the carried values, the frame control
// facts, and the image's left position read where the walk left the file.
struct Located {
    int32_t result = -1;
    int32_t transparentIndex = -1;
    uint16_t delay = 0;
    FrameControl control;
    int32_t left = -1;

    bool operator==(const Located& other) const {
        return result == other.result && transparentIndex == other.transparentIndex && delay == other.delay &&
               control.disposalMethod == other.control.disposalMethod &&
               control.transparencyFlag == other.control.transparencyFlag &&
               control.hasControlExtension == other.control.hasControlExtension && left == other.left;
    }
};

Located Finish(HFILE file, int32_t result, int32_t transparentIndex, uint16_t delay, const FrameControl& control) {
    Located located{result, transparentIndex, delay, control, -1};
    uint8_t descriptor[gif::kImageDescriptorFieldBytes];
    if (result >= 0 && _lread(file, descriptor, sizeof descriptor) == sizeof descriptor)
        located.left = gif::LittleEndian16(descriptor);
    return located;
}

Located Through(FrameDirectory& directory, const std::string& path, int32_t index) {
    FileGuard file(_lopen(path.c_str(), kOpenForReading));
    int32_t transparentIndex = 99;
    uint16_t delay = 77;
    FrameControl control;
    const Result located =
        LocateImageFrom(directory, path.c_str(), file.get(), index, &transparentIndex, &delay, &control);
    return Finish(file.get(), located.ok() ? index : -1, transparentIndex, delay, control);
}

// A new directory answers for nothing, so the walk goes from the start.
Located FromStart(const std::string& path, int32_t index) {
    FrameDirectory directory;
    return Through(directory, path, index);
}

GifBuilder Start() {
    GifBuilder gif;
    gif.header().screen(4, 4, WithTable(2)).table(2);
    return gif;
}

// A graphic control extension whose second sub-block holds the bytes of a
// whole image, which are the extension's data and no image: walks from a
// checkpoint pass them as the walk from the start does.
Bytes ImageInsideGraphicControl() {
    std::string data(255, '\0');
    data += std::string("\x2C\x05\x00\x00\x00\x01\x00\x01\x00\x00\x02\x00", 12);
    return Start().graphicControl(3, 1).image(1, 0, 1, 1).extension(gif::kGraphicControlLabel, data)
        .image(2, 0, 1, 1).graphicControl(9, 4).image(3, 0, 1, 1).trailer().bytes();
}

Bytes ManyTinyImages(int images) {
    GifBuilder gif = Start();
    for (int i = 0; i < images; ++i) {
        // Disposal methods and transparency flags that differ from image to image.
        const uint8_t packed = static_cast<uint8_t>((i % 8) << 2 | i % 2);
        if (i % 3 == 0) gif.graphicControl(static_cast<uint16_t>(i), static_cast<uint8_t>(i), packed);
        gif.image(static_cast<uint16_t>(i), 0, 1, 1);
    }
    return gif.trailer().bytes();
}

TEST(LocateImageFrom, FindsWhatTheWalkFromTheStartFinds) {
    struct Case {
        const char* name;
        Bytes file;
        std::vector<int32_t> indices;  // in the order asked
    } cases[] = {
        {"graphic control before every other image", ManyTinyImages(12), {0, 1, 2, 3, 11, 12, 5, 5, 4, -1}},
        {"image inside a graphic control extension", ImageInsideGraphicControl(), {0, 1, 2, 3, 4, 2, 1}},
        {"thinned table", ManyTinyImages(3 * kMaxCheckpoints + 5),
         {0, 4095, 4096, 8191, 8192, 3 * kMaxCheckpoints + 4, 3 * kMaxCheckpoints + 5, 7, 12289}},
    };
    for (const Case& c : cases) {
        const std::string path = WriteTemp("walk.gif", c.file);
        FrameDirectory directory;
        int32_t largestLocalTableBits = 0;
        {
            FileGuard file(_lopen(path.c_str(), kOpenForReading));
            int32_t imageCount = 0;
            ASSERT_TRUE(CountImagesIn(file.get(), path.c_str(), &imageCount, &largestLocalTableBits, &directory).ok())
                << c.name;
        }
        EXPECT_LE(directory.count, kMaxCheckpoints) << c.name;
        for (int32_t index : c.indices)
            EXPECT_TRUE(Through(directory, path, index) == FromStart(path, index)) << c.name << ", image " << index;
    }
}

}  // namespace
}  // namespace quorlan::testing
