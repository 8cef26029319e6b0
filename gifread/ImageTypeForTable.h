// The image type code a file's frames are delivered under, from the bits per
// entry of the colour table that decides it, and those bits from a table's
// size.
#ifndef QUORLAN_GIFREAD_IMAGETYPEFORTABLE_H
#define QUORLAN_GIFREAD_IMAGETYPEFORTABLE_H

#include <stdint.h>

#include "host/HostInterfaces.h"

namespace quorlan {

// 1 bit two colours, 4 bits 16, any other 256.
inline int32_t ImageTypeForTableBits(int32_t bitsPerEntry) {
    if (bitsPerEntry == 1) return kImageTwoColours;
    if (bitsPerEntry == 4) return kImageSixteenColours;
    return kImage256Colours;
}

// The bits per entry of a colour table of tableBytes bytes (3 << bits); 0
// for no table.
inline int32_t TableBitsOfBytes(int32_t tableBytes) {
    int32_t bits = 0;
    while ((3 << bits) < tableBytes) ++bits;
    return bits;
}

}  // namespace quorlan

#endif
