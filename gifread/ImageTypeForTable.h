// The image type code a file's frames are delivered under, from the bits per
// entry of the colour table that decides it.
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

}  // namespace quorlan

#endif
