/*
 * Checks how pictures are given palettes that hold their exact colours, and when that is
 * impossible. Row builds a picture with a known number of colours and transparent pixels, which
 * the tests pass either through ColourCount to a shared palette or through OwnPalette and
 * OnPalette to an indexed picture.
 */
#include "cli/animate/ExactPalette.h"

#include <gtest/gtest.h>

#include "cli/support/CliError.h"

namespace quorlan::cli {
namespace {

// colours different colours in a row, then transparent pixels.
Picture Row(size_t colours, size_t transparent) {
    Picture picture;
    picture.width = static_cast<int32_t>(colours + transparent);
    picture.height = 1;
    for (size_t i = 0; i < colours; ++i) {
        // Red makes each colour different up to 256 of them, after which the byte wraps; i = 3
        // gives 3, 7, 252. Green is 7 throughout, so none equals the zeros stored for transparent
        // pixels.
        picture.samples.insert(picture.samples.end(), {static_cast<uint8_t>(i), 7, static_cast<uint8_t>(255 - i)});
    }
    picture.samples.resize(3 * (colours + transparent), 0);
    if (transparent > 0) {
        picture.transparent.assign(colours, 0);
        picture.transparent.resize(colours + transparent, 1);
    }
    return picture;
}

// A transparent entry where a picture needs one, or where it costs no
// deeper table (1, 4 or 8 bits).
TEST(ExactPaletteTest, OneSharedPaletteKeepsAnEntryForTransparencyWhereItPays) {
    // One colour leaves a free place in a table of 2, so transparency gets entry 0; two colours
    // fill that table and leave none. 256 colours and a transparent pixel would need 257 entries,
    // so there is no palette.
    const struct {
        size_t colours;
        size_t transparent;
        int entries;  // -1: no shared palette
        int transparentIndex;
    } cases[] = {
        {1, 0, 2, 0},     {2, 0, 2, -1},    {2, 1, 3, 0},     {15, 0, 16, 0},  {16, 0, 16, -1},
        {16, 2, 17, 0},   {255, 0, 256, 0}, {256, 0, 256, -1}, {255, 1, 256, 0}, {256, 1, -1, -1},
        {0, 4, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours, " + std::to_string(c.transparent) + " transparent");
        ColourCount count;
        count.Add(Row(c.colours, c.transparent));
        const std::optional<ExactPalette> palette = count.SharedPalette();
        ASSERT_EQ(palette.has_value(), c.entries >= 0);
        if (!palette) continue;
        EXPECT_EQ(palette->entries.size(), static_cast<size_t>(c.entries));
        EXPECT_EQ(palette->transparentIndex, c.transparentIndex);
        EXPECT_TRUE(palette->Holds(Row(c.colours, c.transparent)));
    }
}

TEST(ExactPaletteTest, PicturesComeOutIndexedWithEveryColourAsItWas) {
    const Picture picture = Row(40, 3);
    const ExactPalette palette = OwnPalette(picture, "row");
    const Picture indexed = OnPalette(picture, palette, false);
    EXPECT_EQ(indexed.format.indexBits, 8);
    for (int32_t x = 0; x < picture.width; ++x) {
        const size_t i = static_cast<size_t>(x);
        if (x >= 40) {
            EXPECT_EQ(indexed.samples[i], palette.transparentIndex);
            EXPECT_NE(indexed.transparent[i], 0);
            continue;
        }
        const Rgb colour = indexed.palette[indexed.samples[i]];
        EXPECT_EQ(colour, (Rgb{picture.samples[3 * i], picture.samples[3 * i + 1], picture.samples[3 * i + 2]}));
    }
    // Colour 40, the last of these 41, is not in a palette made from colours 0 to 39.
    EXPECT_FALSE(palette.Holds(Row(41, 0)));
    // Three colours are too many for 1 bit, so 4 bits are used.
    EXPECT_EQ(OnPalette(Row(3, 0), OwnPalette(Row(3, 0), "few"), false).format.indexBits, 4);
    EXPECT_THROW(OwnPalette(Row(256, 1), "many"), CliError);
    EXPECT_EQ(OwnPalette(Row(256, 0), "all").entries.size(), 256u);
}

}  // namespace
}  // namespace quorlan::cli
