/*
 * Makes the animation in one pass over the feed. The first picture is loaded and checked before
 * the output is opened, and its type, width, palette and name are kept as the measure for later
 * ones. Each frame is then loaded, checked, given a global or local colour table and written, and
 * the commit comes last, so an exception on the way skips it.
 */
#include "cli/AnimationBuilder.h"

#include "cli/CliError.h"
#include "cli/Interrupt.h"
#include "cli/TemporaryFile.h"

namespace quorlan::cli {
namespace {

// GIF stores widths and heights in 16-bit fields, so 65535 still fits and 65536 is refused.
constexpr int32_t kMaxGifSide = 65535;

void CheckSize(const Picture& picture, const std::string& name) {
    if (picture.width > kMaxGifSide || picture.height > kMaxGifSide) {
        throw FileError(name, std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                                  " pixels is larger than a GIF can hold (65535 x 65535)");
    }
}

void CheckPaletteChoice(const Picture& first, const std::string& name, const AnimationSettings& settings) {
    if (first.format.indexed && settings.palette.mode != kPaletteOptimised) {
        throw UsageError("--palette applies to true-colour frames; " + name +
                         " is indexed and keeps its own palette");
    }
}

// What later frames are held to: the first frame's type, width and palette.
struct FirstFrame {
    PictureFormat format;
    int32_t width;
    Palette palette;
    std::string name;
};

// The library codes every row at the width of the screen, which the first
// frame sets, and takes one image type for the whole file.
void CheckMatchesFirst(const Picture& picture, const std::string& name, const FirstFrame& first) {
    if (picture.format.ImageType() != first.format.ImageType()) {
        throw FileError(name, "all frames must share one image type, but this one is " + picture.format.Describe() +
                                  " and the first (" + first.name + ") is " + first.format.Describe());
    }
    // An equal or narrower frame passes: after a first frame 640 pixels wide, 640 is accepted and
    // 641 refused.
    if (picture.width > first.width) {
        throw FileError(name, std::to_string(picture.width) + " pixels wide, wider than the first frame (" +
                                  first.name + ", " + std::to_string(first.width) +
                                  "), which sets the screen size");
    }
}

bool UsesGlobalPalette(const AnimationSettings& settings, const Picture& picture, const FirstFrame& first,
                       size_t index) {
    switch (settings.placement) {
    case PalettePlacement::Global:
        return true;
    case PalettePlacement::Local:
        return false;
    case PalettePlacement::Automatic:
        break;
    }
    // The comparison is with the first frame, not the previous one: indexed frames with palettes
    // A, B, A get the global table, a local one, then the global table again.
    if (picture.format.indexed) return ToHostPalette(picture.palette) == ToHostPalette(first.palette);
    return settings.palette.mode != kPaletteOptimised || index == 0;
}

}  // namespace

void BuildAnimation(const std::string& outputPath, const FrameFeed& frames, const AnimationSettings& settings,
                    ProgressBar& progress) {
    // The delays set the number of frames, so the feed must answer for every index below this
    // count.
    const size_t count = settings.delays.size();
    Picture picture = frames.load(0);
    CheckSize(picture, frames.name(0));
    CheckPaletteChoice(picture, frames.name(0), settings);
    // A copy, because the loop below overwrites picture with each later frame.
    const FirstFrame first{picture.format, picture.width, picture.palette, frames.name(0)};

    TemporaryFile output(outputPath);
    GifWriter writer(output.Path(), outputPath, settings.palette);
    writer.WriteHeader(picture, settings.loopCount);
    for (size_t i = 0; i < count; ++i) {
        StopIfInterrupted();
        // Frame 0 was loaded and checked above and is still in picture.
        if (i > 0) {
            picture = frames.load(i);
            CheckSize(picture, frames.name(i));
            CheckMatchesFirst(picture, frames.name(i), first);
        }
        FramePlacement placement;
        placement.useGlobalPalette = UsesGlobalPalette(settings, picture, first, i);
        placement.left = settings.left;
        placement.top = settings.top;
        placement.delay = settings.delays[i];
        placement.transparentIndex = settings.transparentIndex;
        progress.StartFrame(static_cast<int32_t>(i), static_cast<int32_t>(count));
        writer.WriteFrame(picture, placement, progress, frames.name(i));
    }
    // Looks once more after the last frame, while the existing output can still be kept.
    StopIfInterrupted();
    progress.Finish();
    output.Commit();
}

}  // namespace quorlan::cli
