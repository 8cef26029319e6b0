/*
 * Converts between three-byte colours and the library's four-byte entries, holding both directions
 * to 256 colours.
 */
#include "cli/image/Palette.h"

#include <algorithm>

namespace quorlan::cli {

HostPalette ToHostPalette(const Palette& palette) {
    // Zeroed first, so the fourth byte of each entry and the entries past the palette stay 0.
    HostPalette entries{};
    const size_t count = std::min<size_t>(palette.size(), kMaxPaletteColours);
    for (size_t i = 0; i < count; ++i) {
        entries[4 * i] = palette[i].red;
        entries[4 * i + 1] = palette[i].green;
        entries[4 * i + 2] = palette[i].blue;
    }
    return entries;
}

Palette FromHostPalette(const uint8_t* entries, int32_t byteCount) {
    // Bytes short of a full entry are dropped, and a negative count gives an empty palette.
    const int32_t count = std::clamp(byteCount / 4, 0, kMaxPaletteColours);
    Palette palette(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        palette[i] = Rgb{entries[4 * i], entries[4 * i + 1], entries[4 * i + 2]};
    }
    return palette;
}

}  // namespace quorlan::cli
