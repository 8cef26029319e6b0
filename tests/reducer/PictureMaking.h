// Small pictures and palettes for the reducer tests, and the plain
// nearest-colour search their results are checked against.
#ifndef QUORLAN_TESTS_REDUCER_PICTUREMAKING_H
#define QUORLAN_TESTS_REDUCER_PICTUREMAKING_H

#include <cstdint>
#include <random>
#include <vector>

#include "host/ColourReducer.h"
#include "tests/reducer/RgbPicture.h"

namespace quorlan::testing {

struct Rgb {
    uint8_t red, green, blue;
};

// A picture of the given colours, each used for the same number of pixels,
// in a shuffled order.
RgbPicture PictureOfColours(const std::vector<Rgb>& colours, uint32_t width, uint32_t height, std::mt19937& random);
RgbPicture RandomPicture(uint32_t width, uint32_t height, std::mt19937& random);

// The index of the nearest of the first colourCount entries (squared RGB
// distance, ties to the lowest index).
uint8_t BruteForceNearest(const LogicalPalette& palette, int32_t colourCount, const uint8_t* pixel);

}  // namespace quorlan::testing

#endif
