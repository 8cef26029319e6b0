/*
 * Gathers the distinct opaque colours of true-colour pictures in sets, lays them out as a palette
 * of at most 256 entries and rewrites pictures as indices into it. Colours travel between these
 * steps packed into one integer, red highest. The palette comes either from a count run over many
 * pictures or from a single picture, and both ways end in the same layout step. A picture must be
 * known to fit a palette before it is put on it, because the conversion does not search for a near
 * colour.
 */
#include "cli/animate/ExactPalette.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "cli/animate/PaletteLayout.h"
#include "cli/support/CliError.h"

namespace quorlan::cli {
namespace {

constexpr size_t kPaletteEntries = 256;

// Red 255, green 128, blue 0 becomes 0xFF8000, so sorting these values orders by red, then green,
// then blue.
uint32_t ColourAt(const Picture& picture, size_t pixel) {
    const uint8_t* rgb = picture.samples.data() + 3 * pixel;
    return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

// An empty mask means that every pixel is opaque.
bool TransparentAt(const Picture& picture, size_t pixel) {
    return !picture.transparent.empty() && picture.transparent[pixel] != 0;
}

size_t PixelCount(const Picture& picture) {
    return static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
}

// The colours in order of value, after entry 0 for transparency when asked.
ExactPalette Laid(const std::unordered_set<uint32_t>& colours, bool transparentEntry) {
    // A hash set has no defined order; sorting makes the palette depend on the colours alone.
    std::vector<uint32_t> sorted(colours.begin(), colours.end());
    std::sort(sorted.begin(), sorted.end());
    ExactPalette palette;
    if (transparentEntry) {
        // This entry's value may equal a real colour's, so look-ups by colour must skip the
        // transparent index.
        palette.entries.push_back(Rgb{});
        palette.transparentIndex = 0;
    }
    for (const uint32_t c : sorted) {
        palette.entries.push_back(Rgb{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                      static_cast<uint8_t>(c)});
    }
    // A picture that is all transparent still needs a colour table.
    if (palette.entries.empty()) palette.entries.push_back(Rgb{});
    return palette;
}

uint32_t ValueOf(const Rgb& colour) {
    return (uint32_t{colour.red} << 16) | (uint32_t{colour.green} << 8) | colour.blue;
}

}  // namespace

bool ExactPalette::Holds(const Picture& picture) const {
    std::unordered_set<uint32_t> held;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (static_cast<int32_t>(i) != transparentIndex) held.insert(ValueOf(entries[i]));
    }
    const size_t pixels = PixelCount(picture);
    for (size_t i = 0; i < pixels; ++i) {
        if (TransparentAt(picture, i)) {
            if (transparentIndex < 0) return false;
        } else if (held.count(ColourAt(picture, i)) == 0) {
            return false;
        }
    }
    return true;
}

void ColourCount::Add(const Picture& picture) {
    const size_t pixels = PixelCount(picture);
    // Stopping at 257 colours bounds the set. Transparency in pixels left unread no longer
    // matters, since SharedPalette gives none for 257 colours either way.
    for (size_t i = 0; i < pixels && colours_.size() <= kPaletteEntries; ++i) {
        if (TransparentAt(picture, i)) {
            transparency_ = true;
        } else {
            colours_.insert(ColourAt(picture, i));
        }
    }
}

std::optional<ExactPalette> ColourCount::SharedPalette() const {
    // An entry free for transparency lets unchanged pixels go transparent,
    // so one is kept when a picture needs it or it costs no deeper table.
    const size_t colours = std::max<size_t>(colours_.size(), 1);
    if (transparency_) {
        if (colours < kPaletteEntries) return Laid(colours_, true);
        return std::nullopt;
    }
    if (colours > kPaletteEntries) return std::nullopt;
    // 200 colours gain a transparent entry, as 201 still take 8 bits; 16 do not, as a 17th entry
    // would need more than 4 bits.
    return Laid(colours_, colours < kPaletteEntries && BitsForEntries(colours + 1) == BitsForEntries(colours));
}

ExactPalette OwnPalette(const Picture& picture, const std::string& name) {
    std::unordered_set<uint32_t> colours;
    bool transparency = false;
    const size_t pixels = PixelCount(picture);
    for (size_t i = 0; i < pixels; ++i) {
        if (TransparentAt(picture, i)) {
            transparency = true;
        } else {
            colours.insert(ColourAt(picture, i));
        }
        // Tested after every pixel, so a picture with too many colours fails early, and what
        // reaches Laid fits one-byte indices.
        if (colours.size() + (transparency ? 1 : 0) > kPaletteEntries) {
            throw FileError(name, "shows more colours at once than a frame's palette holds (256, or 255 beside "
                                  "transparent pixels), so it cannot be kept exact (--colours N makes one palette anew)");
        }
    }
    return Laid(colours, transparency);
}

Picture OnPalette(const Picture& picture, const ExactPalette& palette, bool eightBits) {
    std::unordered_map<uint32_t, uint8_t> indexOf;
    for (size_t i = 0; i < palette.entries.size(); ++i) {
        if (static_cast<int32_t>(i) != palette.transparentIndex) {
            indexOf.emplace(ValueOf(palette.entries[i]), static_cast<uint8_t>(i));
        }
    }
    Picture indexed;
    indexed.width = picture.width;
    indexed.height = picture.height;
    indexed.format.indexed = true;
    indexed.format.indexBits = eightBits ? 8 : BitsForEntries(palette.entries.size());
    indexed.palette = palette.entries;
    const size_t pixels = PixelCount(picture);
    indexed.samples.resize(pixels);
    indexed.transparent = picture.transparent;
    uint32_t last = 0;
    uint8_t lastIndex = 0;
    bool known = false;
    for (size_t i = 0; i < pixels; ++i) {
        if (TransparentAt(picture, i)) {
            // Needs a palette with a transparent entry: -1 would turn into index 255. Holds
            // refuses such a pairing.
            indexed.samples[i] = static_cast<uint8_t>(palette.transparentIndex);
            continue;
        }
        // Neighbours mostly share a colour, which spares a look-up.
        const uint32_t colour = ColourAt(picture, i);
        // Black packs to 0, the starting value of last, so known forces a real look-up for the
        // first opaque pixel.
        if (!known || colour != last) {
            // Throws std::out_of_range when the palette lacks the colour.
            lastIndex = indexOf.at(colour);
            last = colour;
            known = true;
        }
        indexed.samples[i] = lastIndex;
    }
    return indexed;
}

}  // namespace quorlan::cli
