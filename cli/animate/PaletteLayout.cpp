#include "cli/animate/PaletteLayout.h"

#include <algorithm>

namespace quorlan::cli {

int BitsForEntries(size_t entries) {
    if (entries <= 2) return 1;
    if (entries <= 16) return 4;
    return 8;
}

Palette PaletteLayout::Entries() const {
    if (transparentIndex < 0) return colours;
    Palette entries = colours;
    const size_t at = static_cast<size_t>(transparentIndex);
    if (at >= entries.size()) {
        entries.resize(at + 1);
    } else {
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), Rgb{});
    }
    return entries;
}

void PaletteLayout::Renumber(std::vector<uint8_t>& indices) const {
    if (transparentIndex < 0 || static_cast<size_t>(transparentIndex) >= colours.size()) return;
    for (uint8_t& index : indices) {
        if (index >= transparentIndex) ++index;
    }
}

PaletteLayout LayOutPalette(Palette colours, const TransparencyNeeds& needs, size_t maxEntries) {
    PaletteLayout layout;
    const size_t count = colours.size();
    if (needs.index >= 0) {
        layout.transparentIndex = needs.index;
    } else if (count < maxEntries &&
               (needs.required || (needs.wanted && BitsForEntries(count + 1) == BitsForEntries(count)))) {
        layout.transparentIndex = static_cast<int32_t>(count);
    }
    layout.colours = std::move(colours);
    layout.bits = BitsForEntries(layout.Entries().size());
    return layout;
}

int32_t ColoursToDerive(int32_t colourCount, const TransparencyNeeds& needs, int32_t maxEntries) {
    // A palette cut down to maxEntries gives up one more colour for the
    // entry that lets frame differencing leave unchanged pixels out, unless
    // so few are left that each colour counts more, or the colours left
    // would fit a smaller depth without the entry; one with room to spare
    // takes the entry where the depth allows.
    const bool cut = colourCount >= maxEntries && maxEntries >= 16 &&
                     BitsForEntries(static_cast<size_t>(maxEntries) - 1) == BitsForEntries(static_cast<size_t>(maxEntries));
    const bool reserve = needs.required || needs.index >= 0 || (needs.wanted && cut);
    return std::min(colourCount, reserve ? maxEntries - 1 : maxEntries);
}

}  // namespace quorlan::cli
