/*
 * Turns the options of create into the settings and frame feed that BuildAnimation works from,
 * then reports the result. The output path and the frame sizes are checked first, and the palette
 * and delays are resolved next, so a mistake in them ends the command before BuildAnimation
 * starts. The feed reads a frame's PNG only when BuildAnimation asks for it.
 */
#include "cli/CreateCommand.h"

#include <filesystem>

#include "cli/AnimationBuilder.h"
#include "cli/CliError.h"
#include "cli/Counting.h"
#include "cli/FrameSizeCheck.h"
#include "cli/OutputGuard.h"
#include "cli/PaletteFile.h"
#include "cli/PngReader.h"
#include "cli/Warning.h"

namespace quorlan::cli {
namespace {

// The two names are tested before the file system, so a palette file called plain "fixed" has to
// be given as "./fixed". A word such as "fixd" with no such file is refused here, while
// "missing.gpl" has an extension and goes on to ReadPaletteFile.
PaletteChoice ChoosePalette(const std::string& palette) {
    PaletteChoice choice;
    if (palette == "optimised") {
        choice.mode = kPaletteOptimised;
    } else if (palette == "fixed") {
        choice.mode = kPaletteFixed;
    } else if (std::filesystem::path(palette).extension().empty() && !std::filesystem::exists(palette)) {
        // A word, not a file name: most likely a misspelt palette name.
        throw UsageError("--palette: '" + palette + "' is not optimised, fixed or a palette file (.gpl or .png)");
    } else {
        choice.mode = kPaletteSupplied;
        choice.supplied = ToHostPalette(ReadPaletteFile(palette));
    }
    return choice;
}

std::vector<int32_t> FrameDelays(const CreateOptions& options) {
    // One delay serves all frames: a delay of 10 with three frames gives 10, 10, 10. The result
    // has one entry per frame either way, and BuildAnimation relies on that, since it takes its
    // frame count from this list.
    if (options.delays.empty()) return std::vector<int32_t>(options.frames.size(), options.delay);
    if (options.delays.size() != options.frames.size()) {
        throw UsageError("--delays: " + CountOf(static_cast<int64_t>(options.delays.size()), "delay") + " for " +
                         CountOf(static_cast<int64_t>(options.frames.size()), "frame") + "; give one per frame");
    }
    return options.delays;
}

PalettePlacement ChoosePlacement(const CreateOptions& options) {
    // The global choice wins when both options are set.
    if (options.globalPalette) return PalettePlacement::Global;
    if (options.localPalettes) return PalettePlacement::Local;
    return PalettePlacement::Automatic;
}

// The files create reads, which it must never write over.
std::vector<std::string> Inputs(const CreateOptions& options) {
    std::vector<std::string> inputs = options.frames;
    if (options.palette != "optimised" && options.palette != "fixed") inputs.push_back(options.palette);
    return inputs;
}

// The GIF gets transparency only from --transparent.
Picture ReadFrame(const std::string& path) {
    Picture picture = ReadPng(path);
    // Either form of transparency brings the warning; the picture itself is returned unchanged.
    if (!picture.paletteAlphas.empty() || picture.transparentColour) {
        WarnOnce("tRNS dropped", path + ": its tRNS chunk (transparency) is dropped; give --transparent INDEX "
                                        "to mark a transparent colour");
    }
    return picture;
}

}  // namespace

void RunCreate(const CreateOptions& options, std::ostream& out) {
    RequireSafeOutput(options.output, Inputs(options), options.force);
    CheckFrameSizes(options.frames, options.maxPixels);
    AnimationSettings settings;
    settings.delays = FrameDelays(options);
    // Left empty under noLoop, whatever loop holds, so that no looping extension is written.
    if (!options.noLoop) settings.loopCount = options.loop;
    settings.palette = ChoosePalette(options.palette);
    settings.placement = ChoosePlacement(options);
    settings.transparentIndex = options.transparent;
    settings.left = options.position[0];
    settings.top = options.position[1];

    // Both functions refer to options rather than copy it, so the feed must not outlive this call.
    const FrameFeed frames{[&](size_t i) { return options.frames[i]; },
                           [&](size_t i) { return ReadFrame(options.frames[i]); }};
    ProgressBar progress(ProgressStream(options.quiet), "create");
    BuildAnimation(options.output, frames, settings, progress);
    // The size is read after BuildAnimation has committed, so it is that of the finished file.
    out << options.output << ": " << CountOf(static_cast<int64_t>(options.frames.size()), "frame") << ", "
        << std::filesystem::file_size(options.output) << " bytes\n";
}

}  // namespace quorlan::cli
