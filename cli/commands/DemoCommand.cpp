/*
 * Draws an animation in code, builds a GIF from it, then reads that file back to extract its
 * frames and print the info report. The later steps work from demo.gif on disk, so it must be
 * complete before the reader opens it. An exception from any step ends the run before the closing
 * totals are printed.
 */
#include "cli/commands/DemoCommand.h"

#include <chrono>
#include <filesystem>
#include <iomanip>

#include "cli/animate/AnimationBuilder.h"
#include "cli/commands/ColourField.h"
#include "cli/commands/ExtractCommand.h"
#include "cli/commands/FrameSelection.h"
#include "cli/commands/InfoReport.h"
#include "cli/gif/GifSummary.h"
#include "cli/support/OutputFolder.h"

namespace quorlan::cli {
namespace {

constexpr int32_t kFrameCount = 30;
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
// At 5 hundredths each, the 30 frames play for 1.5 seconds a loop.
constexpr int32_t kDelay = 5;  // hundredths of a second

}  // namespace

void RunDemo(const DemoOptions& options, std::ostream& out) {
    const auto start = std::chrono::steady_clock::now();
    MakeFolder(options.folder);
    const std::filesystem::path folder(options.folder);
    const std::string gifPath = (folder / "demo.gif").string();
    const std::string framesFolder = (folder / "frames").string();

    AnimationSettings settings;
    settings.delays.assign(kFrameCount, kDelay);
    settings.loopCount = 0;
    const FrameFeed frames{[](size_t i) { return "drawn frame " + std::to_string(i); },
                           [](size_t i) {
                               return DrawColourField(static_cast<int32_t>(i), kFrameCount, kWidth, kHeight);
                           }};
    {
        // The padded label is as wide as "extract", and the block ends this bar before the next
        // one starts.
        ProgressBar progress(ProgressStream(options.quiet), "create ");
        BuildAnimation(gifPath, frames, settings, progress);
    }
    GifReader reader(gifPath);
    {
        ProgressBar progress(ProgressStream(options.quiet), "extract");
        // The demo's own folder: frames of its earlier runs are replaced.
        ExtractSettings demoFrames;
        // Without this, a second run into the same folder would be refused by WriteFrameFiles.
        demoFrames.force = true;
        ExtractFrames(reader, AllFrames(reader.Header().imageCount), framesFolder, demoFrames, progress);
    }
    WriteInfoText(out, ReadGifSummary(gifPath));

    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    out << "\n"
        << gifPath << ": " << std::filesystem::file_size(gifPath) << " bytes\n"
        << framesFolder << ": " << reader.Header().imageCount << " frames as PNG\n"
        << "time taken: " << std::fixed << std::setprecision(2) << taken.count() << " s\n";
}

}  // namespace quorlan::cli
