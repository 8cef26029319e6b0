/*
 * Builds test pictures from a caller's random generator and finds nearest colours by trying each
 * entry in turn. The generator is passed by reference and advances, so the order of calls decides
 * which pictures a seed gives.
 */
#include "tests/reducer/PictureMaking.h"

#include <algorithm>

namespace quorlan::testing {

RgbPicture PictureOfColours(const std::vector<Rgb>& colours, uint32_t width, uint32_t height, std::mt19937& random) {
    std::vector<uint32_t> order(size_t{width} * height);
    // Dealing the colours out in turn keeps their pixel counts within one of each other: 4 pixels
    // and 3 colours give 0, 1, 2, 0. The list of colours may not be empty.
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i % colours.size());
    std::shuffle(order.begin(), order.end(), random);
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    for (uint32_t c : order) {
        picture.pixels.insert(picture.pixels.end(), {colours[c].red, colours[c].green, colours[c].blue});
    }
    return picture;
}

RgbPicture RandomPicture(uint32_t width, uint32_t height, std::mt19937& random) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t{3} * width * height);
    for (uint8_t& level : picture.pixels) level = static_cast<uint8_t>(random());
    return picture;
}

uint8_t BruteForceNearest(const LogicalPalette& palette, int32_t colourCount, const uint8_t* pixel) {
    int32_t best = -1;
    int32_t bestDistance = 0;
    for (int32_t i = 0; i < colourCount; ++i) {
        const LogicalPaletteEntry& e = palette.entries[i];
        const int32_t dr = pixel[0] - e.red, dg = pixel[1] - e.green, db = pixel[2] - e.blue;
        const int32_t d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earlier entry on a tie. Distances reach at most 3 * 255
        // * 255 = 195075, well within 32 bits.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace quorlan::testing
