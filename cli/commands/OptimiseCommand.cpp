#include "cli/commands/OptimiseCommand.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "cli/animate/AnimationBuilder.h"
#include "cli/animate/ExactPalette.h"
#include "cli/picture/GifFrames.h"
#include "cli/support/CliError.h"
#include "cli/support/Interrupt.h"
#include "cli/support/OutputGuard.h"
#include "cli/support/ProgressBar.h"
#include "cli/support/StandardOutput.h"
#include "cli/support/StandardStream.h"
#include "cli/support/TemporaryFile.h"

namespace quorlan::cli {
namespace {

// The palettes that keep every frame exact: one for all frames when their
// colours fit, else one per frame, the first frame's serving every later one
// whose colours it holds.
class LosslessFrames {
public:
    LosslessFrames(GifFrames& gif, ProgressBar& progress) : gif_(gif) {
        ColourCount count;
        const int32_t frames = gif_.Header().imageCount;
        for (int32_t i = 0; i < frames; ++i) {
            StopIfInterrupted();
            progress.StartFrame(i, frames);
            count.Add(gif_.Frame(i));
        }
        progress.Finish();
        shared_ = count.SharedPalette();
        if (!shared_) first_ = OwnPalette(gif_.Frame(0), gif_.Name(0));
    }

    // The transparent index of the shared palette; -1 when there is none, or
    // each frame's palette has its own.
    int32_t TransparentIndex() const { return shared_ ? shared_->transparentIndex : -1; }

    Picture Load(size_t index) {
        const Picture picture = gif_.Frame(static_cast<int32_t>(index));
        if (shared_) return OnPalette(picture, *shared_, false);
        if (first_->Holds(picture)) return OnPalette(picture, *first_, true);
        return OnPalette(picture, OwnPalette(picture, gif_.Name(static_cast<int32_t>(index))), true);
    }

private:
    GifFrames& gif_;
    std::optional<ExactPalette> shared_;
    std::optional<ExactPalette> first_;  // without a shared palette: the global one
};

// The input may be the output, however named, only when that is asked for.
void RequireSafeOptimiseOutput(const OptimiseOptions& options) {
    std::string extension = std::filesystem::path(options.output).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!IsStandardStream(options.output) && extension != ".gif") {
        throw UsageError("the output '" + options.output + "' does not end in .gif (see quorlan optimise --help)");
    }
    std::error_code error;
    if (!options.inPlace && std::filesystem::exists(options.output, error) &&
        std::filesystem::equivalent(options.output, options.input, error)) {
        throw FileError(options.output, "is the input (" + options.input + "); give --in-place to replace it, or "
                                        "write the GIF to another file");
    }
    RequireSafeOutput(options.output, {}, options.force);
}

uintmax_t FileSize(const std::string& path, const std::string& name) {
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error) throw FileError(name, "cannot be read (" + error.message() + ")");
    return bytes;
}

void CopyInto(const std::string& source, const TemporaryFile& output, const std::string& outputName) {
    std::error_code error;
    std::filesystem::copy_file(source, output.Path(), std::filesystem::copy_options::overwrite_existing, error);
    if (error) throw FileError(outputName, "cannot be written (" + error.message() + ")");
}

}  // namespace

void RunOptimise(const OptimiseOptions& options, std::ostream& out) {
    RequireSafeOptimiseOutput(options);
    GifFrames gif(options.input, options.maxPixels);
    AnimationSettings settings;
    settings.delays = gif.Delays();
    // The library reads a file without a looping extension as playing once.
    if (gif.Header().loopCount != 1) settings.loopCount = gif.Header().loopCount;
    settings.lossiness = options.lossy;
    // Exact palettes unless --colours asks for one made anew from the frames
    // as shown.
    std::optional<LosslessFrames> lossless;
    if (options.colours == 0) {
        ProgressBar counting(ProgressStream(options.quiet), "colours");
        lossless.emplace(gif, counting);
        settings.reduction.transparentIndex = lossless->TransparentIndex();
    } else {
        settings.reduction.maxColours = options.colours;
    }
    const FrameFeed frames{[&](size_t i) { return gif.Name(static_cast<int32_t>(i)); },
                           [&](size_t i) {
                               return lossless ? lossless->Load(i) : gif.Frame(static_cast<int32_t>(i));
                           }};

    ProgressBar progress(ProgressStream(options.quiet), "optimise");
    const bool toStandardOutput = IsStandardStream(options.output);
    TemporaryFile output = toStandardOutput ? StandardOutputStaging() : TemporaryFile(options.output);
    const std::string outputName = toStandardOutput ? "standard output" : options.output;
    WriteAnimation(output, outputName, frames, settings, progress);
    const uintmax_t written = FileSize(output.Path(), outputName), before = FileSize(gif.Source(), gif.Path());
    // Never larger than the input: when the new coding is, the input's own
    // bytes are written instead.
    if (written > before) CopyInto(gif.Source(), output, outputName);
    if (toStandardOutput) {
        // Standard output carries the GIF alone, so no summary follows it.
        CopyToStandardOutput(output, out);
        return;
    }
    output.Commit();
    out << options.output << ": " << std::min(written, before) << " bytes, from " << before;
    if (written > before) out << " (kept as it was: written again it took " << written << ")";
    out << "\n";
}

}  // namespace quorlan::cli
