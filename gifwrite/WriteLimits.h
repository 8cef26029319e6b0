// What the writers accept before they touch a file: sizes that the 16-bit
// fields of the file can hold, and the palette modes a true-colour picture
// can be reduced with.
#ifndef QUORLAN_GIFWRITE_WRITELIMITS_H
#define QUORLAN_GIFWRITE_WRITELIMITS_H

#include <stdint.h>

#include "host/HostInterfaces.h"

namespace quorlan {

enum : int32_t { kLargestGifDimension = 65535 };

inline bool FitsGifDimension(int32_t pixels) { return pixels >= 0 && pixels <= kLargestGifDimension; }

// The types whose own palette becomes the colour table; the file header
// reduces every other code from true colour.
inline bool HasHostPalette(int32_t imageType) {
    return imageType == kImageTwoColours || imageType == kImageSixteenColours || imageType == kImage256Colours ||
           imageType == kImage256ColoursOtherKind;
}

// Any other mode makes no colour map, so the picture's rows could not be
// turned into indices.
inline bool IsKnownPaletteMode(int32_t paletteMode) {
    return paletteMode == kPaletteOptimised || paletteMode == kPaletteFixed || paletteMode == kPaletteSupplied;
}

// A true-colour picture can be reduced in a known mode, and in
// kPaletteSupplied only with the palette to map onto.
inline bool CanReduce(int32_t paletteMode, const uint8_t* suppliedPalette) {
    return IsKnownPaletteMode(paletteMode) && (paletteMode != kPaletteSupplied || suppliedPalette != nullptr);
}

}  // namespace quorlan

#endif
