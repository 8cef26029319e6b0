/*
 * Turns chosen frames of a GIF into PNG files. RunExtract opens the reader first, because its
 * image count is needed to resolve the frame list, then hands over to ExtractCompositeFrames or
 * ExtractFrames and prints one summary line from the paths that come back. ExtractFrames works in
 * two passes: it writes each frame to its own temporary, and starts renaming them only after the
 * last one is complete.
 */
#include "cli/ExtractCommand.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/CliError.h"
#include "cli/CompositeExtract.h"
#include "cli/FrameSelection.h"
#include "cli/Interrupt.h"
#include "cli/OutputFolder.h"
#include "cli/PngWriter.h"
#include "cli/TemporaryFile.h"

namespace quorlan::cli {
namespace {

// Pads the index to at least three digits and lets it grow beyond that: 7 gives frame-007.png,
// 1234 gives frame-1234.png. The longest int32_t still fits the 32 bytes.
std::string FrameFileName(int32_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%03d.png", index);
    return name;
}

}  // namespace

std::vector<std::string> ExtractFrames(GifReader& reader, const std::vector<int32_t>& frames,
                                       const std::string& folder, bool transparency, ProgressBar& progress) {
    const bool madeFolder = MakeFolder(folder);
    try {
        // Lives inside the try block so that unwinding deletes the uncommitted temporaries before
        // the handler tries to remove the folder, which works only on an empty one.
        std::vector<TemporaryFile> outputs;
        for (size_t k = 0; k < frames.size(); ++k) {
            FrameSink sink;
            const FrameHeader header = reader.SelectFrame(frames[k], sink);
            const int32_t width = sink.Image().width, height = sink.Image().height;
            // SelectFrame has delivered the size by now, so an empty frame is refused before its
            // pixels are read or a temporary is made for it.
            if (width == 0 || height == 0) {
                throw FileError(reader.Path(), "frame " + std::to_string(frames[k]) + " is " + std::to_string(width) +
                                                   " x " + std::to_string(height) + " pixels, which a PNG cannot hold");
            }
            progress.StartFrame(static_cast<int32_t>(k), static_cast<int32_t>(frames.size()));
            reader.ReadPixels(sink, progress);
            const IndexedImage image = sink.TakeImage();
            const std::optional<uint8_t> transparentIndex =
                transparency ? std::optional<uint8_t>(static_cast<uint8_t>(header.transparentIndex)) : std::nullopt;
            outputs.emplace_back((std::filesystem::path(folder) / FrameFileName(frames[k])).string());
            WriteIndexedPng(outputs.back().Path(), outputs.back().Destination(), image, transparentIndex);
            // Runs after the last frame too, so a stop requested late still prevents the renames.
            StopIfInterrupted();
        }
        progress.Finish();
        std::vector<std::string> written;
        for (TemporaryFile& output : outputs) {
            output.Commit();
            written.push_back(output.Destination());
        }
        return written;
    } catch (...) {
        // The temporaries are gone by now; a folder made for them goes too.
        std::error_code ignored;
        // The error code overload keeps a failed removal from replacing the exception that is
        // rethrown below.
        if (madeFolder) std::filesystem::remove(folder, ignored);
        throw;
    }
}

void RunExtract(const ExtractOptions& options, std::ostream& out) {
    GifReader reader(options.gifPath);
    const int32_t count = reader.Header().imageCount;
    const std::vector<int32_t> frames =
        options.frames.empty() ? AllFrames(count) : ParseFrameSelection(options.frames, count);
    ProgressBar progress(ProgressStream(options.quiet), "extract");
    const std::vector<std::string> written =
        options.composite ? ExtractCompositeFrames(reader, frames, options.folder, progress)
                          : ExtractFrames(reader, frames, options.folder, options.transparency, progress);
    // The names are the first and last in the order written, as in "(frame-002.png to
    // frame-009.png)"; a single file shows its name alone, and none leaves the brackets out.
    out << options.folder << ": " << written.size() << " frames written";
    if (!written.empty()) {
        out << " (" << std::filesystem::path(written.front()).filename().string();
        if (written.size() > 1) out << " to " << std::filesystem::path(written.back()).filename().string();
        out << ")";
    }
    out << "\n";
}

}  // namespace quorlan::cli
