/*
 * Turns pictures into screen-sized frames of palette indices. The constructor takes the screen
 * size from the first picture and, for true colour on one palette, builds that palette and its
 * quantiser; with optimised local palettes the quantiser stays null, which later sends frames down
 * the per-frame path. Reduce picks the indexed or true-colour route by the first picture's format,
 * and both end in Place. Frames have to come in order, since the steadying state and the global
 * palette carry over.
 */
#include "cli/animate/FrameReducer.h"

#include <algorithm>

#include "cli/support/CliError.h"

namespace quorlan::cli {
namespace {

// Rounds the source depth up to a depth BitsForEntries can also give, so a 2-bit picture counts as
// 4 bits.
int BitsOfIndexed(const PictureFormat& format) {
    if (format.indexBits == 1) return 1;
    return format.indexBits <= 4 ? 4 : 8;
}

TransparencyNeeds NeedsOf(const ReductionSettings& settings) {
    return TransparencyNeeds{settings.transparencyRequired, settings.wantTransparency, settings.transparentIndex};
}

bool HasTransparentPixels(const Picture& picture) {
    return std::any_of(picture.transparent.begin(), picture.transparent.end(), [](uint8_t t) { return t != 0; });
}

// A picture whose every pixel is transparent still needs a colour to map onto.
Palette AtLeastOneColour(Palette colours) {
    if (colours.empty()) colours.push_back(Rgb{});
    return colours;
}

}  // namespace

// Adds to marks already present. Reduce does not call this, so the marks have to be set before a
// picture is handed over.
void MarkTransparentColour(Picture& picture, const Rgb& colour) {
    const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    if (picture.transparent.empty()) picture.transparent.assign(pixels, 0);
    for (size_t i = 0; i < pixels; ++i) {
        // An index beyond the palette counts as a default Rgb instead of reading past its end.
        const Rgb here = picture.format.indexed
                             ? (picture.samples[i] < picture.palette.size() ? picture.palette[picture.samples[i]] : Rgb{})
                             : Rgb{picture.samples[3 * i], picture.samples[3 * i + 1], picture.samples[3 * i + 2]};
        if (here == colour) picture.transparent[i] = 1;
    }
}

FrameReducer::FrameReducer(const Picture& first, const ReductionSettings& settings, ColourStatistics* gathered)
    : settings_(settings), screenWidth_(first.width), screenHeight_(first.height), indexed_(first.format.indexed),
      still_(settings.stillThreshold) {
    if (indexed_) {
        bits_ = BitsOfIndexed(first.format);
        globalPalette_ = first.palette;
        return;
    }
    if (settings_.localPalettes && settings_.source == PaletteSource::Optimised) return;  // per frame, at 8 bits
    const TransparencyNeeds needs = NeedsOf(settings_);
    Palette colours;
    switch (settings_.source) {
    case PaletteSource::Optimised:
        // gathered is used on this path alone: it may be null otherwise, but must already hold the
        // frames' colours here.
        colours = gathered->Derive(ColoursToDerive(gathered->ColourCount(), needs, settings_.maxColours));
        break;
    case PaletteSource::Fixed:
        colours = FixedPalette();
        break;
    case PaletteSource::Supplied:
        colours = settings_.supplied;
        // An explicit index inserts one more entry, and 257 entries would not fit byte indices.
        if (colours.size() == 256 && needs.index >= 0) {
            throw UsageError("--transparent: the palette file holds 256 colours, so no index is free for it");
        }
        break;
    }
    shared_ = LayOutPalette(AtLeastOneColour(std::move(colours)), needs, static_cast<size_t>(settings_.maxColours));
    bits_ = shared_.bits;
    // The global palette includes the transparent entry, but the quantiser gets the colours
    // without it, so no pixel is mapped onto it; Renumber makes up the difference later.
    globalPalette_ = shared_.Entries();
    sharedQuantiser_ =
        std::make_unique<FrameQuantiser>(shared_.colours, screenWidth_, settings_.dither, workspace_.Word());
}

QuantisedFrame FrameReducer::Reduce(Picture picture) {
    QuantisedFrame frame = indexed_ ? ReduceIndexed(picture) : ReduceTrueColour(picture);
    if (!firstDone_) {
        // With optimised local palettes the constructor left the global palette empty, so it is
        // first filled here, and the first frame needs no table of its own.
        globalPalette_ = frame.palette;
        frame.localPalette = false;
        firstDone_ = true;
    }
    return frame;
}

QuantisedFrame FrameReducer::Place(const Picture& picture, Palette palette, std::vector<uint8_t> indices,
                                   int32_t transparentIndex, bool local) const {
    QuantisedFrame frame;
    frame.screenWidth = screenWidth_;
    frame.screenHeight = screenHeight_;
    frame.palette = std::move(palette);
    frame.transparentIndex = transparentIndex;
    frame.localPalette = local;
    // Screen outside the picture becomes transparent, or index 0 when there is no transparent
    // index.
    frame.indices.assign(static_cast<size_t>(screenWidth_) * static_cast<size_t>(screenHeight_),
                         static_cast<uint8_t>(std::max(transparentIndex, 0)));
    // The part of the picture that lies on the screen.
    const int32_t left = std::min(settings_.left, screenWidth_), top = std::min(settings_.top, screenHeight_);
    // A 100-wide picture at left 30 on a 100-wide screen keeps 70 columns; at left 120, left is
    // cut to 100 and the width to 0.
    frame.picture = ScreenRect{left, top, std::min(picture.width, screenWidth_ - left),
                               std::min(picture.height, screenHeight_ - top)};
    for (int32_t y = 0; y < frame.picture.height; ++y) {
        const uint8_t* from = indices.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width);
        std::copy(from, from + frame.picture.width,
                  frame.indices.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(top + y) * screenWidth_ + left));
    }
    return frame;
}

QuantisedFrame FrameReducer::ReduceIndexed(const Picture& picture) {
    int32_t transparentIndex = settings_.transparentIndex;
    std::vector<uint8_t> indices = picture.samples;
    // Without a given index, the first marked pixel's own index is taken, and the loop further
    // down moves the other marked pixels onto it.
    for (size_t i = 0; i < picture.transparent.size() && transparentIndex < 0; ++i) {
        if (picture.transparent[i] != 0) transparentIndex = indices[i];
    }
    const size_t entries = size_t{1} << bits_;
    // 200 colours at 8 bits give index 200; 16 colours at 4 bits leave no spare entry, and the
    // index stays -1.
    if (transparentIndex < 0 && settings_.wantTransparency && picture.palette.size() < entries) {
        transparentIndex = static_cast<int32_t>(picture.palette.size());
    }
    for (size_t i = 0; i < picture.transparent.size(); ++i) {
        if (picture.transparent[i] != 0) indices[i] = static_cast<uint8_t>(transparentIndex);
    }
    const bool local = ToHostPalette(picture.palette) != ToHostPalette(globalPalette_);
    return Place(picture, picture.palette, std::move(indices), transparentIndex, local);
}

QuantisedFrame FrameReducer::ReduceTrueColour(Picture& picture) {
    still_.Steady(picture);
    PaletteLayout layout;
    std::vector<uint8_t> indices;
    if (sharedQuantiser_ != nullptr) {
        layout = shared_;
        indices = sharedQuantiser_->Map(picture);
    } else {
        // A palette of its own, at 8 bits, with an entry kept for transparency.
        ColourStatistics statistics;
        statistics.Add(picture);
        TransparencyNeeds needs = NeedsOf(settings_);
        // Makes ColoursToDerive hold one entry back: with 256 allowed and no index given, 300
        // colours are cut to 255 and transparency takes index 255.
        needs.required = true;
        const int32_t derived = ColoursToDerive(statistics.ColourCount(), needs, settings_.maxColours);
        layout = LayOutPalette(AtLeastOneColour(statistics.Derive(derived)), needs,
                               static_cast<size_t>(settings_.maxColours));
        // Replaces the depth the entry count suggests (11 entries would give 4) with the 8 bits
        // the constructor left for the file.
        layout.bits = 8;
        FrameQuantiser quantiser(layout.colours, picture.width, settings_.dither, statistics.Word());
        indices = quantiser.Map(picture);
    }
    // Has to come before the transparent indices are written: with transparent index 2 among four
    // colours, a mapped 2 becomes 3, and a transparent 2 written earlier would be shifted too.
    layout.Renumber(indices);
    if (HasTransparentPixels(picture)) {
        if (layout.transparentIndex < 0) {
            throw CliError("a frame has transparent pixels, but the palette has no entry free for transparency "
                           "(give --transparent INDEX, or a palette of fewer colours)");
        }
        for (size_t i = 0; i < picture.transparent.size(); ++i) {
            if (picture.transparent[i] != 0) indices[i] = static_cast<uint8_t>(layout.transparentIndex);
        }
    }
    return Place(picture, layout.Entries(), std::move(indices), layout.transparentIndex, sharedQuantiser_ == nullptr);
}

}  // namespace quorlan::cli
