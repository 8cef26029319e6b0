// Runs a picture through the reducer's operations in the order the GIF
// library calls them for an optimised palette: statistics row by row from the
// top, the cut, the palette, a map onto at least 16 colours, row conversion.
#ifndef QUORLAN_TESTS_REDUCER_REDUCERPIPELINE_H
#define QUORLAN_TESTS_REDUCER_REDUCERPIPELINE_H

#include <cstdint>
#include <vector>

#include "host/ColourReducer.h"
#include "tests/reducer/RgbPicture.h"

namespace quorlan::testing {

struct ReducedPicture {
    LogicalPalette palette = {};
    int32_t groupCount = 0;
    std::vector<uint8_t> indices;  // one per pixel, rows from the top
    bool mapped = false;           // operation 10 gave a map

    RgbPicture Expanded(uint32_t width, uint32_t height) const;  // the picture as the palette shows it
};

ReducedPicture ReduceThroughOperations(const RgbPicture& picture);

// Converts every row of the picture through a map that operation 10 makes
// with these arguments; empty when it makes none.
std::vector<uint8_t> MapThroughOperations(const RgbPicture& picture, int32_t colourCount, int32_t mode,
                                          int32_t value, LogicalPalette& palette);

}  // namespace quorlan::testing

#endif
