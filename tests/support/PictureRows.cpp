/*
 * Packing rounds the width up to whole bytes and leaves the unused low bits 0; index bits too wide
 * for the type are masked off.
 */
#include "tests/support/PictureRows.h"

#include <random>

#include "host/HostInterfaces.h"

namespace quorlan::testing {

std::vector<uint8_t> PackRow(int32_t imageType, const std::vector<uint8_t>& indices) {
    const size_t width = indices.size();
    if (imageType == kImageTwoColours) {
        std::vector<uint8_t> row((width + 7) / 8);
        // Pixel 9 goes to byte 1, shifted by 7 - 1 = 6.
        for (size_t x = 0; x < width; ++x) row[x / 8] |= static_cast<uint8_t>((indices[x] & 1) << (7 - x % 8));
        return row;
    }
    if (imageType == kImageSixteenColours) {
        std::vector<uint8_t> row((width + 1) / 2);
        for (size_t x = 0; x < width; ++x) row[x / 2] |= static_cast<uint8_t>((indices[x] & 15) << (x % 2 ? 0 : 4));
        // Pixel 2 takes the high half of byte 1, pixel 3 the low half.
        return row;
    }
    return indices;
}

std::vector<uint8_t> RandomIndices(int width, int height, int colours, unsigned variant) {
    std::mt19937 generator(variant);
    // The distribution's mapping is left to the standard library, so the same variant may differ
    // between library implementations. colours must be 1 to 256.
    std::uniform_int_distribution<int> index(0, colours - 1);
    std::vector<uint8_t> indices(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (uint8_t& value : indices) value = static_cast<uint8_t>(index(generator));
    return indices;
}

}  // namespace quorlan::testing
