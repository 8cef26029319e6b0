#include "tests/cli/support/ColourError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quorlan::testing {

ColourError ErrorOf(const DecodedFrame& frame, const std::vector<uint8_t>& rgb) {
    ColourError error;
    if (rgb.size() != frame.indices.size() * 3) {
        ADD_FAILURE() << "a frame of " << frame.indices.size() << " pixels against " << rgb.size() / 3;
        return error;
    }
    long total = 0;
    for (size_t i = 0; i < frame.indices.size(); ++i) {
        const uint8_t index = frame.indices[i];
        const Colour colour = index < frame.palette.size() ? frame.palette[index] : Colour{};
        const int channels[] = {colour.red, colour.green, colour.blue};
        for (int c = 0; c < 3; ++c) {
            const int difference = std::abs(channels[c] - rgb[3 * i + c]);
            total += difference;
            error.largest = std::max(error.largest, difference);
        }
    }
    error.mean = frame.indices.empty() ? 0.0 : static_cast<double>(total) / static_cast<double>(rgb.size());
    return error;
}

}  // namespace quorlan::testing
