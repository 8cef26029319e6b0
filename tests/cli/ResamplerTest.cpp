// Resizing a frame: a real filter in linear light, colours weighted by
// opacity, exact on flat colour, at every ratio.
#include "cli/picture/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace quorlan::cli {
namespace {

// Makes an opaque true-colour picture: three samples a pixel, row by row, with the transparency
// mask left empty.
Picture Flat(int32_t width, int32_t height, Rgb colour) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int32_t i = 0; i < width * height; ++i) {
        picture.samples.insert(picture.samples.end(), {colour.red, colour.green, colour.blue});
    }
    return picture;
}

Rgb At(const Picture& picture, int32_t x, int32_t y) {
    // Holds for true-colour pictures only, as it counts three samples a pixel. In a picture 8
    // wide, pixel (3, 2) is number 19 and starts at sample 57.
    const size_t i = static_cast<size_t>(y * picture.width + x) * 3;
    return Rgb{picture.samples[i], picture.samples[i + 1], picture.samples[i + 2]};
}

// Going through all 256 levels matters most at the dark end, where neighbouring sRGB levels lie
// closest together in linear light and a code that is too coarse would merge them.
TEST(ResamplerTest, LinearLightCodesBackToEverySrgbLevel) {
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(SrgbFromLinear(LinearFromSrgb(static_cast<uint8_t>(c))), c);
    }
    EXPECT_EQ(LinearFromSrgb(0), 0);
    EXPECT_EQ(LinearFromSrgb(255), 32767);
    // White is 32767, so larger values can still arrive in 16 bits; they must clamp to 255 and not
    // run past the conversion's range.
    EXPECT_EQ(SrgbFromLinear(65535), 255);
    // Half the light is far above half the coding.
    EXPECT_EQ(SrgbFromLinear(16384), 188);
}

// Filter weights that added up to slightly more or less than one would shift a flat colour by a
// level. The ratios cover both directions, a single source pixel, one side left alone and very
// large shrinks, where such errors would add up.
TEST(ResamplerTest, AFlatColourStaysExactlyThatColourAtEveryRatio) {
    const struct {
        PictureSize from;
        PictureSize to;
    } cases[] = {
        {{37, 23}, {80, 50}},   // enlarged
        {{80, 50}, {37, 23}},   // shrunk
        {{1, 1}, {9, 4}},
        {{40, 30}, {40, 7}},    // one side only
        {{1000, 3}, {7, 3}},    // a shrink of 140 times, made in passes
        {{2, 700}, {1, 1}},
    };
    for (const Rgb colour : {Rgb{0, 0, 0}, Rgb{51, 102, 153}, Rgb{255, 255, 255}, Rgb{1, 254, 128}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.from.width) + "x" + std::to_string(c.from.height) + " to " +
                         std::to_string(c.to.width) + "x" + std::to_string(c.to.height) + ", colour " +
                         std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
                         std::to_string(colour.blue));
            const Picture flat =
                Flat(static_cast<int32_t>(c.from.width), static_cast<int32_t>(c.from.height), colour);
            const Picture resized = Resample(flat, c.to, "flat");
            ASSERT_EQ(resized.width, c.to.width);
            ASSERT_EQ(resized.height, c.to.height);
            ASSERT_EQ(resized.samples.size(), static_cast<size_t>(c.to.width * c.to.height) * 3);
            // An opaque picture must not gain a mask by being resized.
            EXPECT_TRUE(resized.transparent.empty());
            for (int32_t y = 0; y < resized.height; ++y) {
                // ASSERT ends the test at the first wrong pixel, so a bad ratio does not report
                // thousands of them.
                for (int32_t x = 0; x < resized.width; ++x) ASSERT_EQ(At(resized, x, y), colour) << x << "," << y;
            }
        }
    }
}

TEST(ResamplerTest, AnEdgeBetweenTwoColoursBlendsThroughColoursBetweenThem) {
    Picture edge = Flat(8, 2, Rgb{0, 0, 0});
    for (int32_t y = 0; y < 2; ++y) {
        // Columns 4 to 7 turn white in both rows, leaving one upright edge in the middle.
        for (int32_t x = 4; x < 8; ++x) std::fill_n(edge.samples.begin() + (y * 8 + x) * 3, 3, uint8_t{255});
    }
    const Picture resized = Resample(edge, PictureSize{20, 2}, "edge");
    std::set<uint8_t> greys;
    for (int32_t x = 0; x < 20; ++x) {
        const Rgb pixel = At(resized, x, 0);
        // Both source rows are alike and the height does not change, so the two result rows must
        // be equal.
        EXPECT_EQ(pixel, At(resized, x, 1));
        EXPECT_EQ(pixel.red, pixel.green);
        EXPECT_EQ(pixel.red, pixel.blue);
        if (x > 0) {
            // The greys may only rise from left to right. A dip would be ringing, a false dark
            // line beside the edge.
            EXPECT_GE(pixel.red, At(resized, x - 1, 0).red) << "rising at " << x;
        }
        greys.insert(pixel.red);
    }
    // Nearest-neighbour scaling would give black and white alone.
    EXPECT_GE(greys.size(), 4u);
    EXPECT_EQ(At(resized, 0, 0), (Rgb{0, 0, 0}));
    // The outermost pixels lie far enough from the edge that the filter must leave them pure black
    // and pure white.
    EXPECT_EQ(At(resized, 19, 0), (Rgb{255, 255, 255}));
}

TEST(ResamplerTest, TransparentPixelsLendNoColourAndTheirShapeIsResizedToo) {
    // The left half transparent, the right half red.
    Picture half = Flat(8, 4, Rgb{200, 0, 0});
    half.transparent.assign(32, 0);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            half.transparent[static_cast<size_t>(y * 8 + x)] = 1;
            // The hidden pixels are black under the mask. If they counted in the blend, the red
            // beside the boundary would come out darker than 200.
            std::fill_n(half.samples.begin() + (y * 8 + x) * 3, 3, uint8_t{0});
        }
    }
    const Picture resized = Resample(half, PictureSize{16, 8}, "half");
    ASSERT_EQ(resized.transparent.size(), 128u);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const bool transparent = resized.transparent[static_cast<size_t>(y * 16 + x)] != 0;
            // The size doubles exactly, so the boundary moves from column 4 to column 8. The mask
            // stays a plain yes or no for each pixel, with no soft edge.
            EXPECT_EQ(transparent, x < 8) << x << "," << y;
            // Transparent pixels come out with black samples, so the result does not depend on
            // what lay beneath the mask.
            EXPECT_EQ(At(resized, x, y), transparent ? (Rgb{0, 0, 0}) : (Rgb{200, 0, 0})) << x << "," << y;
        }
    }
}

TEST(ResamplerTest, AnIndexedPictureBecomesTrueColourAndIndicesBeyondItsPaletteBlack) {
    Picture indexed;
    indexed.width = 4;
    indexed.height = 1;
    indexed.format.indexed = true;
    indexed.format.indexBits = 2;
    // Both entries hold the same colour, so whatever the filter mixes gives (10, 20, 30), and the
    // test looks at the lookup alone. Two bits allow indices up to 3, but the palette ends at 1.
    indexed.palette = {Rgb{10, 20, 30}, Rgb{10, 20, 30}};
    indexed.samples = {0, 1, 0, 1};
    const Picture resized = Resample(indexed, PictureSize{3, 2}, "indexed");
    EXPECT_FALSE(resized.format.indexed);
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(At(resized, x, y), (Rgb{10, 20, 30}));
    }
    // Index 3 fits the depth but has no palette entry, so it must read as black and not as memory
    // past the palette.
    indexed.samples = {3, 3, 3, 3};
    EXPECT_EQ(At(Resample(indexed, PictureSize{2, 2}, "indexed"), 1, 1), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace quorlan::cli
