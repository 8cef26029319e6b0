// Pictures with at most 256 distinct colours come back without loss: the
// palette holds exactly their colours and every pixel maps to its own colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <set>
#include <string>

#include "tests/reducer/PictureMaking.h"
#include "tests/reducer/ReducerPipeline.h"

namespace quorlan::testing {
namespace {

// One key per colour for the sets below, since Rgb has no ordering: (12, 200, 77) becomes
// 0x0CC84D.
uint32_t Packed(uint8_t r, uint8_t g, uint8_t b) { return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b; }

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct ColourSet {
    std::string name;
    std::vector<Rgb> colours;
};

// Draws until count different colours are found, skipping repeats, so the palette size a test
// expects is exactly count.
std::vector<Rgb> RandomColours(size_t count, std::mt19937& random) {
    std::set<uint32_t> seen;
    std::vector<Rgb> colours;
    while (colours.size() < count) {
        const Rgb c = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
        if (seen.insert(Packed(c.red, c.green, c.blue)).second) colours.push_back(c);
    }
    return colours;
}

std::vector<ColourSet> ColourSets() {
    // The fixed seed gives the same sets in each run. Both random sets draw from this one
    // generator in list order, so changing the first changes the second.
    std::mt19937 random(7);
    std::vector<ColourSet> sets = {{"one", {{12, 200, 77}}},
                                   {"blackAndWhite", {{0, 0, 0}, {255, 255, 255}}},
                                   {"random100", RandomColours(100, random)},
                                   {"random256", RandomColours(256, random)}};
    ColourSet greenSteps = {"greenSteps200", {}};
    for (int i = 0; i < 200; ++i) greenSteps.colours.push_back({90, static_cast<uint8_t>(20 + i), 160});
    sets.push_back(greenSteps);
    ColourSet tinyCube = {"tinyCube256", {}};  // 4 x 4 x 16 neighbouring colours
    for (int r = 0; r < 4; ++r) {
        for (int g = 0; g < 4; ++g) {
            for (int b = 0; b < 16; ++b) {
                // Neighbours here differ by one level in one channel, so merging or rounding even
                // two of them would be seen.
                tinyCube.colours.push_back(
                    {static_cast<uint8_t>(100 + r), static_cast<uint8_t>(100 + g), static_cast<uint8_t>(100 + b)});
            }
        }
    }
    sets.push_back(tinyCube);
    ColourSet greys = {"greys256", {}};
    for (int i = 0; i < 256; ++i) greys.colours.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
    sets.push_back(greys);
    return sets;
}

// googletest finds this by argument type and prints the name instead of the raw bytes of the set.
void PrintTo(const ColourSet& set, std::ostream* out) { *out << set.name; }

class ExactColours : public ::testing::TestWithParam<ColourSet> {};

TEST_P(ExactColours, PaletteHoldsTheColoursAndEveryPixelMapsToItsOwn) {
    std::mt19937 random(11);
    const std::vector<Rgb>& colours = GetParam().colours;
    // 61 x 37 is 2257 pixels, so even a set of 256 colours has each of them at least 8 times. A
    // picture with fewer pixels than colours would leave some out and break the counts below.
    const RgbPicture picture = PictureOfColours(colours, 61, 37, random);
    const ReducedPicture reduced = ReduceThroughOperations(picture);
    ASSERT_TRUE(reduced.mapped);

    EXPECT_EQ(reduced.groupCount, static_cast<int32_t>(colours.size()));
    ASSERT_EQ(reduced.palette.count, colours.size());
    std::set<uint32_t> expected, derived;
    for (const Rgb& c : colours) expected.insert(Packed(c.red, c.green, c.blue));
    for (int i = 0; i < reduced.palette.count; ++i) {
        const LogicalPaletteEntry& e = reduced.palette.entries[i];
        derived.insert(Packed(e.red, e.green, e.blue));
    }
    // With the count already equal, equal sets also rule out duplicate entries. Comparing sets
    // leaves the order of the palette open.
    EXPECT_EQ(derived, expected);

    // Looking the indices up again checks the map without assuming which index a colour got.
    const RgbPicture shown = reduced.Expanded(picture.width, picture.height);
    EXPECT_EQ(shown.pixels, picture.pixels);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ExactColours, ::testing::ValuesIn(ColourSets()),
                         [](const ::testing::TestParamInfo<ColourSet>& info) { return info.param.name; });

TEST(ExactColours, OneColourMoreThan256GivesAFullPaletteOfPictureColours) {
    std::mt19937 random(5);
    std::vector<Rgb> colours;
    // Gives (0, 40, 200), (0, 40, 199), (1, 40, 200) and so on up to (128, 40, 200). Each colour
    // has a neighbour one level away, so fitting 257 colours into 256 entries need cost no channel
    // more than one level, which is the tolerance below.
    for (int i = 0; i < 257; ++i) colours.push_back({static_cast<uint8_t>(i / 2), 40, static_cast<uint8_t>(200 - i % 2)});
    const RgbPicture picture = PictureOfColours(colours, 64, 64, random);
    const ReducedPicture reduced = ReduceThroughOperations(picture);
    EXPECT_EQ(reduced.palette.count, 256);
    const RgbPicture shown = reduced.Expanded(picture.width, picture.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        ASSERT_LE(std::abs(shown.pixels[i] - picture.pixels[i]), 1) << "level " << i;
    }
}

}  // namespace
}  // namespace quorlan::testing
