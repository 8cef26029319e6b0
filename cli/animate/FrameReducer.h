// Turns the pictures of an animation into quantised frames on the screen:
// true-colour pictures are mapped onto the animation's palette (or each
// onto its own), indexed ones keep their indices and palettes.
#ifndef QUORLAN_CLI_ANIMATE_FRAMEREDUCER_H
#define QUORLAN_CLI_ANIMATE_FRAMEREDUCER_H

#include <memory>
#include <optional>

#include "cli/animate/Dithering.h"
#include "cli/animate/PaletteLayout.h"
#include "cli/animate/ReducerPalette.h"
#include "cli/animate/StillPixels.h"
#include "cli/image/Picture.h"
#include "cli/image/QuantisedFrame.h"

namespace quorlan::cli {

enum class PaletteSource { Optimised, Fixed, Supplied };

struct ReductionSettings {
    PaletteSource source = PaletteSource::Optimised;
    Palette supplied;          // for PaletteSource::Supplied
    bool localPalettes = false;  // true colour: a palette per frame
    int32_t maxColours = 256;  // entries of an optimised palette, the transparent one among them
    DitherMode dither = DitherMode::None;
    int32_t stillThreshold = 0;  // RGB distance from the last frame that counts as unchanged
    int32_t transparentIndex = -1;              // kept out of the palette, or -1
    std::optional<Rgb> transparentColour;       // pixels of this colour are transparent
    bool wantTransparency = false;              // an entry free for unchanged pixels would help
    bool transparencyRequired = false;          // some frame has transparent pixels
    int32_t left = 0;
    int32_t top = 0;
};

// Marks the pixels of the transparent colour transparent; for an indexed
// picture, those whose palette entry has that colour.
void MarkTransparentColour(Picture& picture, const Rgb& colour);

class FrameReducer {
public:
    // The first picture sets the screen and the depth. For one palette of
    // true colour from statistics, gather them first with the given frames.
    FrameReducer(const Picture& first, const ReductionSettings& settings, ColourStatistics* gathered);

    int Bits() const { return bits_; }
    // The palette of the file's global colour table.
    const Palette& GlobalPalette() const { return globalPalette_; }
    // Frames in order: true-colour ones are steadied against the last first.
    QuantisedFrame Reduce(Picture picture);

private:
    QuantisedFrame Place(const Picture& picture, Palette palette, std::vector<uint8_t> indices,
                         int32_t transparentIndex, bool local) const;
    QuantisedFrame ReduceIndexed(const Picture& picture);
    QuantisedFrame ReduceTrueColour(Picture& picture);

    ReductionSettings settings_;
    int32_t screenWidth_;
    int32_t screenHeight_;
    bool indexed_;
    int bits_ = 8;
    Palette globalPalette_;
    bool firstDone_ = false;
    StillPixels still_;
    ColourStatistics workspace_;              // for the colour maps, and local palettes
    PaletteLayout shared_;                    // true colour on one palette
    std::unique_ptr<FrameQuantiser> sharedQuantiser_;
};

}  // namespace quorlan::cli

#endif
