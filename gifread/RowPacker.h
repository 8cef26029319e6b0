// Packing a row of colour indices, one byte per pixel, into the host's row
// layout: 1 or 4 bits per pixel with the leftmost pixel in the most
// significant bits, or 8 bits per pixel as they stand.
#ifndef QUORLAN_GIFREAD_ROWPACKER_H
#define QUORLAN_GIFREAD_ROWPACKER_H

#include <stdint.h>

namespace quorlan {

// Fills all packedBytes of packed: the width indices at bitsPerPixel, each
// masked to that depth so it touches no other pixel's bits, then zeros. Any
// other depth leaves the row all zero. packedBytes covers the packed pixels.
void PackRow(const uint8_t* indices, int32_t width, int32_t bitsPerPixel, uint8_t* packed, int32_t packedBytes);

}  // namespace quorlan

#endif
