// Mode 21: the 6 x 6 x 6 colour cube in the record, and a map onto it.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/reducer/PictureMaking.h"
#include "tests/reducer/ReducerPipeline.h"

namespace quorlan::testing {
namespace {

// Filled with a non-zero byte, so a field the operation leaves unwritten cannot pass for a zero it
// wrote.
LogicalPalette Scribbled() {
    LogicalPalette palette;
    std::memset(&palette, 0xAB, sizeof palette);
    return palette;
}

TEST(FixedPalette, FillsTheCubeInOrderAndZeroesTheRest) {
    LogicalPalette palette = Scribbled();
    // The pixel is there only to make the call possible; what is checked is the record that the
    // call fills in through palette.
    RgbPicture onePixel = {1, 1, {0, 0, 0}};
    ASSERT_FALSE(MapThroughOperations(onePixel, kReducerFixedPaletteColours, kReducerMapOntoFixedPalette, 0, palette)
                     .empty());
    EXPECT_EQ(palette.version, 0x300);
    EXPECT_EQ(palette.count, 216);
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                // Red changes slowest and blue fastest: r = 2, g = 1, b = 5 is entry 72 + 6 + 5 =
                // 83 and holds (102, 51, 255).
                const LogicalPaletteEntry& e = palette.entries[36 * r + 6 * g + b];
                EXPECT_EQ(e.red, 51 * r);
                EXPECT_EQ(e.green, 51 * g);
                EXPECT_EQ(e.blue, 51 * b);
                EXPECT_EQ(e.flags, 0);
            }
        }
    }
    for (int i = 216; i < 256; ++i) {
        const LogicalPaletteEntry& e = palette.entries[i];
        EXPECT_EQ(e.red | e.green | e.blue | e.flags, 0) << "entry " << i;
    }
}

TEST(FixedPalette, CubeColoursMapToTheirOwnIndexAndOthersToTheNearest) {
    RgbPicture cube = {216, 1, {}};
    for (int i = 0; i < 216; ++i) {
        // Undoes the entry formula: i = 83 gives 83 / 36 = 2, 83 / 6 % 6 = 1 and 83 % 6 = 5, so
        // pixel 83 is (102, 51, 255) and must come back as 83.
        cube.pixels.insert(cube.pixels.end(), {static_cast<uint8_t>(51 * (i / 36)), static_cast<uint8_t>(51 * (i / 6 % 6)),
                                               static_cast<uint8_t>(51 * (i % 6))});
    }
    LogicalPalette palette = Scribbled();
    const std::vector<uint8_t> cubeIndices =
        MapThroughOperations(cube, kReducerFixedPaletteColours, kReducerMapOntoFixedPalette, 0, palette);
    ASSERT_EQ(cubeIndices.size(), 216u);
    for (int i = 0; i < 216; ++i) EXPECT_EQ(cubeIndices[i], i);

    std::mt19937 random(3);
    const RgbPicture noise = RandomPicture(97, 53, random);
    const std::vector<uint8_t> indices =
        MapThroughOperations(noise, kReducerFixedPaletteColours, kReducerMapOntoFixedPalette, 0, palette);
    ASSERT_EQ(indices.size(), size_t{97} * 53);
    for (size_t i = 0; i < indices.size(); ++i) {
        // The search reads the record the operation has just filled, which the test above checks
        // on its own, so an error here points at the map rather than at the cube.
        ASSERT_EQ(indices[i], BruteForceNearest(palette, 216, &noise.pixels[3 * i])) << "pixel " << i;
    }
}

}  // namespace
}  // namespace quorlan::testing
