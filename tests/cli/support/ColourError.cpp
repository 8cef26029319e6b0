/*
 * Measures how well an indexed picture matches its RGB source, pixel by pixel. Each pixel's
 * palette colour is compared with the source for the mean and largest channel difference, and with
 * every other palette entry to see whether a nearer one existed. Empty input of matching size
 * leaves all results at 0.
 */
#include "tests/cli/support/ColourError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quorlan::testing {
namespace {

// The square root is not needed to rank distances. The largest value, 3 * 255 * 255 = 195075, fits
// an int.
int SquaredDistance(const Colour& colour, const uint8_t* rgb) {
    const int red = colour.red - rgb[0], green = colour.green - rgb[1], blue = colour.blue - rgb[2];
    return red * red + green * green + blue * blue;
}

}  // namespace

ColourError ErrorOf(const std::vector<uint8_t>& indices, const std::vector<Colour>& palette,
                    const std::vector<uint8_t>& rgb) {
    ColourError error;
    if (rgb.size() != indices.size() * 3) {
        ADD_FAILURE() << "a frame of " << indices.size() << " pixels against " << rgb.size() / 3;
        return error;
    }
    long total = 0;
    size_t nearest = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
        const uint8_t index = indices[i];
        // An index past the palette counts as black instead of reading out of bounds.
        const Colour colour = index < palette.size() ? palette[index] : Colour{};
        // Starting from the pixel's own colour means `best` can only go lower, so a tie with
        // another entry still counts as nearest.
        int best = SquaredDistance(colour, &rgb[3 * i]);
        for (const Colour& entry : palette) best = std::min(best, SquaredDistance(entry, &rgb[3 * i]));
        if (best == SquaredDistance(colour, &rgb[3 * i])) ++nearest;
        const int channels[] = {colour.red, colour.green, colour.blue};
        for (int c = 0; c < 3; ++c) {
            const int difference = std::abs(channels[c] - rgb[3 * i + c]);
            total += difference;
            error.largest = std::max(error.largest, difference);
        }
    }
    if (!indices.empty()) {
        error.mean = static_cast<double>(total) / static_cast<double>(rgb.size());
        error.nearestShare = static_cast<double>(nearest) / static_cast<double>(indices.size());
    }
    return error;
}

}  // namespace quorlan::testing
