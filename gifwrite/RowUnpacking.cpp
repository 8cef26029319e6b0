#include "gifwrite/RowUnpacking.h"

#include <string.h>

#include "host/HostInterfaces.h"

namespace quorlan {
namespace {

void UnpackBits(const uint8_t* row, int32_t width, uint8_t* indices) {
    for (int32_t x = 0; x < width; ++x) indices[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
}

void UnpackNibbles(const uint8_t* row, int32_t width, uint8_t* indices) {
    for (int32_t x = 0; x < width; ++x) indices[x] = (x & 1) == 0 ? row[x >> 1] >> 4 : row[x >> 1] & 0x0F;
}

}  // namespace

void UnpackRow(int32_t imageType, const uint8_t* row, int32_t width, uint8_t* indices) {
    if (imageType == kImageTwoColours) {
        UnpackBits(row, width, indices);
    } else if (imageType == kImageSixteenColours) {
        UnpackNibbles(row, width, indices);
    } else {
        memcpy(indices, row, static_cast<size_t>(width));
    }
}

}  // namespace quorlan
