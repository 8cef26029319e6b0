// Every corpus GIF read through the exports agrees with giflib, an
// independent decoder, on the images, their placement, palettes and pixels;
// and with the expected decodes kept beside some corpus files.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "tests/integration/CorpusTestName.h"
#include "tests/support/ExportReading.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Frame i's colour table in the host's entry form: its own, else the screen's.
Bytes GiflibPalette(const GifFileType* gif, int i) {
    const ColorMapObject* map = gif->SavedImages[i].ImageDesc.ColorMap;
    if (map == nullptr) map = gif->SColorMap;
    Bytes entries;
    for (int c = 0; map != nullptr && c < map->ColorCount; ++c)
        entries.insert(entries.end(), {map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue, 0});
    return entries;
}

// What giflib says of the graphic control extension just before image i: the
// last one among the extensions it saved with the image, decoded by giflib.
struct GiflibControl {
    int hasControlExtension = 0;
    int disposalMethod = 0;
    int transparencyFlag = 0;
};

GiflibControl GiflibControlOf(const SavedImage& image) {
    GiflibControl control;
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
        const ExtensionBlock& block = image.ExtensionBlocks[e];
        if (block.Function != GRAPHICS_EXT_FUNC_CODE) continue;
        GraphicsControlBlock decoded;
        control = GiflibControl();
        control.hasControlExtension = 1;
        if (DGifExtensionToGCB(block.ByteCount, block.Bytes, &decoded) != GIF_OK) continue;
        control.disposalMethod = decoded.DisposalMode;
        control.transparencyFlag = decoded.TransparentColor != NO_TRANSPARENT_COLOR;
    }
    return control;
}

class ReaderDifferential : public ::testing::TestWithParam<std::string> {};

TEST_P(ReaderDifferential, AgreesWithGiflib) {
    const std::string path = GetParam();
    DeliveredFile ours = ReadThroughExports(path);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    bool accepted = gif != nullptr && DGifSlurp(gif) == GIF_OK;
    if (!accepted) {
        // giflib gives no verdict to compare with; reading must still end in a result.
        RecordProperty("giflib", "rejected");
        EXPECT_TRUE(ours.result == 0 || ours.result == 1);
        for (const DeliveredFrame& frame : ours.frames) EXPECT_TRUE(frame.pixelResult == 0 || frame.pixelResult == 1);
        if (gif != nullptr) DGifCloseFile(gif, &error);
        return;
    }
    ASSERT_EQ(ours.result, 1);
    EXPECT_EQ(ours.width, gif->SWidth);
    EXPECT_EQ(ours.height, gif->SHeight);
    ASSERT_EQ(ours.imageCount, gif->ImageCount);
    int outOfDepth = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const SavedImage& image = gif->SavedImages[i];
        const DeliveredFrame& frame = ours.frames[i];
        ASSERT_EQ(frame.headerResult, 1);
        EXPECT_EQ(frame.left, image.ImageDesc.Left);
        EXPECT_EQ(frame.top, image.ImageDesc.Top);
        ASSERT_EQ(frame.width, image.ImageDesc.Width);
        ASSERT_EQ(frame.height, image.ImageDesc.Height);
        EXPECT_EQ(frame.palette, GiflibPalette(gif, i));
        const GiflibControl control = GiflibControlOf(image);
        ASSERT_EQ(frame.controlResult, 1);
        EXPECT_EQ(frame.hasControlExtension, control.hasControlExtension);
        EXPECT_EQ(frame.disposalMethod, control.disposalMethod);
        EXPECT_EQ(frame.transparencyFlag, control.transparencyFlag);
        EXPECT_EQ(frame.interlaced, image.ImageDesc.Interlace ? 1 : 0);
        EXPECT_EQ(frame.pixelResult, 1);
        Bytes indices;
        ASSERT_TRUE(UnpackFrame(frame, &indices));
        // At 1 and 4 bits an index beyond the depth cannot arrive whole; its
        // low bits are compared and the pixels are counted.
        const int mask = (1 << BitsPerPixelOfType(frame.type)) - 1;
        size_t mismatches = 0, first = 0;
        for (size_t p = 0; p < indices.size(); ++p) {
            uint8_t expected = image.RasterBits[p];
            if (expected > mask) ++outOfDepth;
            if (indices[p] != (expected & mask) && mismatches++ == 0) first = p;
        }
        EXPECT_EQ(mismatches, 0u) << "first at x " << first % frame.width << ", y " << first / frame.width;
    }
    if (outOfDepth > 0) RecordProperty("pixelsBeyondDepth", outOfDepth);
    DGifCloseFile(gif, &error);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ReaderDifferential, ::testing::ValuesIn(CorpusGifs()), CorpusTestName);

// No global colour table, 256-entry local ones: delivered at 8 bits, so every
// index arrives whole, pixel for pixel as giflib decodes it.
TEST(ReaderWithoutGlobalTable, LocalTablesOf256EntriesArriveWhole) {
    const std::string path = CorpusPath("gif-test-suite/high-color.gif");
    DeliveredFile ours = ReadThroughExports(path);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->SColorMap, nullptr);
    ASSERT_EQ(ours.result, 1);
    ASSERT_EQ(ours.imageCount, gif->ImageCount);
    int beyondOneBit = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const SavedImage& image = gif->SavedImages[i];
        const DeliveredFrame& frame = ours.frames[i];
        EXPECT_EQ(frame.type, kImage256Colours);
        ASSERT_EQ(frame.pixelResult, 1);
        Bytes indices;
        ASSERT_TRUE(UnpackFrame(frame, &indices));
        EXPECT_EQ(indices, Bytes(image.RasterBits, image.RasterBits + indices.size()));
        EXPECT_EQ(indices.size(), static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height);
        beyondOneBit += static_cast<int>(std::count_if(indices.begin(), indices.end(), [](uint8_t v) { return v > 1; }));
    }
    EXPECT_GT(beyondOneBit, 0);
    DGifCloseFile(gif, &error);
}

// A one-frame GIF of width x height written by giflib's encoder, at 8 bits,
// its rows coded in the file's order as giflib is given them; pixel x of the
// file's row k holds (x + 37 k + k / 29) mod 256. False when giflib fails.
bool WriteTallFrame(const std::string& path, int width, int height, bool interlaced) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), static_cast<GifByteType>(i / 2)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    bool ok = map != nullptr && gif != nullptr && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (int k = 0; ok && k < height; ++k) {
        for (int x = 0; x < width; ++x) line[x] = static_cast<GifPixelType>((x + 37 * k + k / 29) % 256);
        ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    if (gif != nullptr && EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    return ok;
}

// Frames of narrow rows, many of which one decoder request holds, sequential
// and interlaced, as tall as a GIF allows: every row arrives once and the
// pixels are giflib's.
TEST(ReaderTallFrames, NarrowRowsAgreeWithGiflib) {
    for (const auto& [width, height] : {std::pair{1, 65535}, {3, 20000}, {40, 1000}}) {
        for (bool interlaced : {false, true}) {
            const std::string path = TempPath("tall.gif");
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + (interlaced ? ", interlaced" : ""));
            ASSERT_TRUE(WriteTallFrame(path, width, height, interlaced));
            DeliveredFile ours = ReadThroughExports(path);
            int error = 0;
            GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
            ASSERT_NE(gif, nullptr);
            ASSERT_EQ(DGifSlurp(gif), GIF_OK);
            ASSERT_EQ(ours.result, 1);
            ASSERT_EQ(ours.imageCount, 1);
            const DeliveredFrame& frame = ours.frames[0];
            EXPECT_EQ(frame.pixelResult, 1);
            EXPECT_EQ(frame.interlaced, interlaced ? 1 : 0);
            Bytes indices;
            ASSERT_TRUE(UnpackFrame(frame, &indices));
            const size_t pixels = static_cast<size_t>(width) * height;
            ASSERT_EQ(indices.size(), pixels);
            EXPECT_TRUE(std::equal(indices.begin(), indices.end(), gif->SavedImages[0].RasterBits));
            DGifCloseFile(gif, &error);
        }
    }
}

// NAME.indexes holds frame 0 of NAME.gif (muybridge-frame-NNN.indexes frame
// NNN of muybridge.gif), one index a byte from the top; NAME.palette, when
// present, its 256 entries as blue, green, red, alpha.
TEST(ReaderOracleFiles, FirstFramesMatchTheExpectedDecodes) {
    const std::regex frameFile("(.*)-frame-([0-9]+)");
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusPath("wuffs"))) {
        if (entry.path().extension() != ".indexes") continue;
        std::string stem = entry.path().stem().string();
        std::smatch match;
        int32_t frameIndex = 0;
        std::string gifStem = stem;
        if (std::regex_match(stem, match, frameFile)) {
            gifStem = match[1];
            frameIndex = std::stoi(match[2]);
        }
        SCOPED_TRACE(stem);
        DeliveredFile ours = ReadThroughExports(CorpusPath("wuffs/" + gifStem + ".gif"),
                                                [frameIndex](int32_t) { return std::vector<int32_t>{frameIndex}; });
        ASSERT_EQ(ours.result, 1);
        const DeliveredFrame& frame = ours.frames[0];
        ASSERT_EQ(frame.pixelResult, 1);
        Bytes indices;
        ASSERT_TRUE(UnpackFrame(frame, &indices));
        EXPECT_EQ(indices, ReadBytes(entry.path().string()));
        std::string palettePath = CorpusPath("wuffs/" + stem + ".palette");
        if (FileExists(palettePath)) {
            Bytes expected = ReadBytes(palettePath);
            ASSERT_LE(frame.palette.size(), expected.size());
            for (size_t e = 0; e < frame.palette.size() / 4; ++e) {
                EXPECT_EQ(frame.palette[4 * e], expected[4 * e + 2]) << e;
                EXPECT_EQ(frame.palette[4 * e + 1], expected[4 * e + 1]) << e;
                EXPECT_EQ(frame.palette[4 * e + 2], expected[4 * e]) << e;
            }
        }
        ++checked;
    }
    EXPECT_GE(checked, 18);
}

}  // namespace
}  // namespace quorlan::testing
