// Turning a host row of a palette picture into one colour index per pixel.
#ifndef QUORLAN_GIFWRITE_ROWUNPACKING_H
#define QUORLAN_GIFWRITE_ROWUNPACKING_H

#include <stdint.h>

namespace quorlan {

// The row's width indices, from row packed by imageType: 1 bit per pixel for
// type 1, 4 bits for type 2 (leftmost pixel in the most significant bits),
// unpacked into indices; one byte per pixel for every other type, which is
// row itself, so that such rows are not copied again.
const uint8_t* UnpackRow(int32_t imageType, const uint8_t* row, int32_t width, uint8_t* indices);

}  // namespace quorlan

#endif
