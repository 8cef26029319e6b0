// Packing a row of colour indices, one byte per pixel, into the host's row
// layout at 1 or 4 bits per pixel, the leftmost pixel in the most
// significant bits. Rows at 8 bits per pixel need no packing.
#ifndef QUORLAN_GIFREAD_ROWPACKER_H
#define QUORLAN_GIFREAD_ROWPACKER_H

#include <stdint.h>

namespace quorlan {

// Writes the width indices at bitsPerPixel 1 or 4, each masked to that depth
// so it touches no other pixel's bits, to the first (width * bitsPerPixel +
// 7) / 8 bytes of packed, every one of them whole; the bytes after them are
// left alone. Any other depth writes nothing.
void PackRow(const uint8_t* indices, int32_t width, int32_t bitsPerPixel, uint8_t* packed);

}  // namespace quorlan

#endif
