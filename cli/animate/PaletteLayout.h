// Where the transparent entry goes in a palette of reduced colours, and the
// depth (1, 4 or 8 bits) that the whole palette needs.
#ifndef QUORLAN_CLI_ANIMATE_PALETTELAYOUT_H
#define QUORLAN_CLI_ANIMATE_PALETTELAYOUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cli/image/Palette.h"

namespace quorlan::cli {

// The smallest GIF depth whose table holds this many entries.
int BitsForEntries(size_t entries);

struct PaletteLayout {
    Palette colours;                // what pixels are mapped onto
    int32_t transparentIndex = -1;  // the entry kept out of colours, or -1
    int bits = 8;

    // The file's palette: the colours with a black entry at the transparent index.
    Palette Entries() const;
    // Turns indices into colours into indices into Entries().
    void Renumber(std::vector<uint8_t>& indices) const;
};

struct TransparencyNeeds {
    bool required = false;  // the frames have transparent pixels
    bool wanted = false;    // a free entry would make frames smaller
    int32_t index = -1;     // the entry asked for, or -1
};

// The colours (fewer than maxEntries when an entry is needed or asked for)
// laid out with a transparent entry: at the index asked for, else after the
// colours when transparency is required, or wanted and neither the depth
// nor the table's maxEntries is exceeded.
PaletteLayout LayOutPalette(Palette colours, const TransparencyNeeds& needs, size_t maxEntries);

// How many colours to ask of the reducer when the statistics hold
// colourCount, so that LayOutPalette finds room in maxEntries entries: the
// transparent entry counts among them.
int32_t ColoursToDerive(int32_t colourCount, const TransparencyNeeds& needs, int32_t maxEntries);

}  // namespace quorlan::cli

#endif
