// Palettes that hold every colour of true-colour pictures exactly, and the
// pictures put on them as indexed pictures, so that writing them changes no
// pixel. Entry 0 is kept for transparency where a picture needs it, or it
// takes no deeper colour table.
#ifndef QUORLAN_CLI_ANIMATE_EXACTPALETTE_H
#define QUORLAN_CLI_ANIMATE_EXACTPALETTE_H

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "cli/image/Picture.h"

namespace quorlan::cli {

struct ExactPalette {
    Palette entries;
    int32_t transparentIndex = -1;  // 0, or -1 when all 256 entries hold colours

    // Whether every opaque pixel of the picture has its colour here.
    bool Holds(const Picture& picture) const;
};

// The colours of many pictures, counted up to one more than a palette holds.
class ColourCount {
public:
    void Add(const Picture& picture);
    // One palette for all the pictures, or none when they show too many
    // colours for it (256, or 255 beside a transparent entry they need).
    std::optional<ExactPalette> SharedPalette() const;

private:
    std::unordered_set<uint32_t> colours_;
    bool transparency_ = false;
};

// A palette of the picture's own colours, with entry 0 for transparency when
// it has transparent pixels. Throws a FileError naming the picture when they
// do not fit.
ExactPalette OwnPalette(const Picture& picture, const std::string& name);

// The true-colour picture as an indexed one on the palette, which must hold
// its colours (ExactPalette::Holds); transparent pixels get its transparent
// index and stay marked. Indexed at the depth the palette needs, or at 8 bits when asked.
Picture OnPalette(const Picture& picture, const ExactPalette& palette, bool eightBits);

}  // namespace quorlan::cli

#endif
