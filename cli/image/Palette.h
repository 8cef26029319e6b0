// Colour tables and their conversion to and from the library's palette
// entries (4 bytes each: red, green, blue, 0).
#ifndef QUORLAN_CLI_IMAGE_PALETTE_H
#define QUORLAN_CLI_IMAGE_PALETTE_H

#include <array>
#include <cstdint>
#include <vector>

namespace quorlan::cli {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};

using Palette = std::vector<Rgb>;

constexpr int kMaxPaletteColours = 256;

// The 1024 bytes the library takes a palette in.
using HostPalette = std::array<uint8_t, 4 * kMaxPaletteColours>;

// All 256 entries; those past the palette's colours are black.
HostPalette ToHostPalette(const Palette& palette);

// The byteCount / 4 entries the library handed over.
Palette FromHostPalette(const uint8_t* entries, int32_t byteCount);

}  // namespace quorlan::cli

#endif
