/*
 * Fills a palette with evenly spaced colours by nested loops over red, green and blue, blue
 * running fastest.
 */
#include "reducer/FixedPalette.h"

#include <cstdint>
#include <cstring>

namespace quorlan::reducer {

void FillFixedPalette(LogicalPalette& palette) {
    constexpr int kLevels = 6;
    // Five steps of 51 reach 255 exactly. Levels 1, 2, 3 give entry 51 with the colour (51, 102,
    // 153).
    constexpr int kStep = 51;
    std::memset(&palette, 0, sizeof palette);
    palette.version = 0x300;
    palette.count = kReducerFixedPaletteColours;
    for (int r = 0; r < kLevels; ++r) {
        for (int g = 0; g < kLevels; ++g) {
            for (int b = 0; b < kLevels; ++b) {
                palette.entries[(r * kLevels + g) * kLevels + b] = {
                    static_cast<uint8_t>(r * kStep), static_cast<uint8_t>(g * kStep), static_cast<uint8_t>(b * kStep), 0};
            }
        }
    }
}

}  // namespace quorlan::reducer
