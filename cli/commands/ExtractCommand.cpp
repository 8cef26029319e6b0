#include "cli/commands/ExtractCommand.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "cli/commands/CompositeExtract.h"
#include "cli/commands/ExtractedFrames.h"
#include "cli/commands/FrameSelection.h"
#include "cli/png/FrameSizeCheck.h"
#include "cli/png/PngQueue.h"
#include "cli/png/PngRowWriter.h"
#include "cli/png/PngWriter.h"
#include "cli/support/CliError.h"
#include "cli/support/Counting.h"
#include "cli/support/Interrupt.h"
#include "cli/support/TemporaryFile.h"

namespace quorlan::cli {

namespace {

// The largest index in the frame, found by a pass of its own that keeps no row.
uint8_t LargestIndex(GifReader& reader, int32_t frame) {
    FrameSink scan;
    reader.SelectFrame(frame, scan);
    const int32_t width = scan.Image().width;
    const int bits = scan.Image().bitsPerPixel;
    uint8_t largest = 0;
    scan.SendRowsTo([&](const uint8_t* row) { largest = std::max(largest, MaxIndexInRow(row, width, bits)); });
    ProgressBar unseen(nullptr, "");
    reader.ReadPixels(scan, unseen);
    return largest;
}

// Hands each row to the PNG encoder as the library delivers it, so the
// frame is never held. The palette comes first in a PNG, and it must name
// every index the frame uses: when the GIF's palette is shorter than the
// depth can address, the largest index is found first.
void StreamFrame(GifReader& reader, int32_t frame, std::optional<uint8_t> transparentIndex,
                 const TemporaryFile& output, ProgressBar& progress) {
    FrameSink sink;
    reader.SelectFrame(frame, sink);
    const IndexedImage shape = sink.Image();
    uint8_t largest = static_cast<uint8_t>((1u << shape.bitsPerPixel) - 1);
    if (shape.palette.size() < (size_t{1} << shape.bitsPerPixel)) {
        largest = LargestIndex(reader, frame);
        reader.SelectFrame(frame, sink);
    }
    PngRowWriter png(output.Path(), output.Destination(), shape.width, shape.height, shape.bitsPerPixel,
                     PngPaletteFor(shape.palette, shape.bitsPerPixel, largest, transparentIndex), transparentIndex);
    sink.SendRowsTo([&](const uint8_t* row) { png.WriteRow(row); });
    reader.ReadPixels(sink, progress);
    if (!sink.AllRowsSent()) {
        throw FileError(reader.Path(), "frame " + std::to_string(frame) + " cannot be read (its rows came out of order)");
    }
    png.Finish();
}

// An interlaced frame's rows come in four passes, so it is held whole; so is
// a frame small enough for the queue, which compresses several at once.
void HoldAndWriteFrame(GifReader& reader, int32_t frame, std::optional<uint8_t> transparentIndex,
                       const TemporaryFile& output, ProgressBar& progress, PngQueue& pngs) {
    FrameSink sink;
    reader.SelectFrame(frame, sink);
    reader.ReadPixels(sink, progress);
    pngs.WriteIndexed(output.Path(), output.Destination(), sink.TakeImage(), transparentIndex);
}

}  // namespace

std::vector<std::string> ExtractFrames(GifReader& reader, const std::vector<int32_t>& frames,
                                       const std::string& folder, const ExtractSettings& settings,
                                       ProgressBar& progress) {
    return WriteFrameFiles(folder, settings.force, [&](std::vector<TemporaryFile>& outputs) {
        PngQueue pngs;  // inside the outputs' lifetime, so it stops writing before they go
        for (size_t k = 0; k < frames.size(); ++k) {
            FrameSink sink;
            const FrameHeader header = reader.SelectFrame(frames[k], sink);
            const int32_t width = sink.Image().width, height = sink.Image().height;
            if (width == 0 || height == 0) {
                throw FileError(reader.Path(), "frame " + std::to_string(frames[k]) + " is " + std::to_string(width) +
                                                   " x " + std::to_string(height) + " pixels, which a PNG cannot hold");
            }
            progress.StartFrame(static_cast<int32_t>(k), static_cast<int32_t>(frames.size()));
            const std::optional<uint8_t> transparentIndex =
                settings.transparency ? std::optional<uint8_t>(static_cast<uint8_t>(header.transparentIndex))
                                      : std::nullopt;
            outputs.emplace_back((std::filesystem::path(folder) / FrameFileName(frames[k])).string());
            const bool isInterlaced = reader.Control().interlaced;
            if (isInterlaced) {
                CheckPixelLimit(reader.Path() + ": frame " + std::to_string(frames[k]) + " (interlaced, so held whole)",
                                width, height, settings.maxPixels);
            }
            if (isInterlaced || pngs.Holds(sink.Image().RowBytes() * static_cast<size_t>(height))) {
                HoldAndWriteFrame(reader, frames[k], transparentIndex, outputs.back(), progress, pngs);
            } else {
                StreamFrame(reader, frames[k], transparentIndex, outputs.back(), progress);
            }
            StopIfInterrupted();
        }
        pngs.Finish();
        progress.Finish();
    });
}

void RunExtract(const ExtractOptions& options, std::ostream& out) {
    GifReader reader(options.gifPath);
    const int32_t count = reader.Header().imageCount;
    const std::vector<int32_t> frames =
        options.frames.empty() ? AllFrames(count) : ParseFrameSelection(options.frames, count);
    ProgressBar progress(ProgressStream(options.quiet), "extract");
    const ExtractSettings settings{options.transparency, options.force, options.maxPixels};
    const std::vector<std::string> written =
        options.composite ? ExtractCompositeFrames(reader, frames, options.folder, settings, progress)
                          : ExtractFrames(reader, frames, options.folder, settings, progress);
    out << options.folder << ": " << CountOf(static_cast<int64_t>(written.size()), "frame") << " written";
    if (!written.empty()) {
        out << " (" << std::filesystem::path(written.front()).filename().string();
        if (written.size() > 1) out << " to " << std::filesystem::path(written.back()).filename().string();
        out << ")";
    }
    out << "\n";
    // The library counts complete images only; an image the file starts but
    // cuts short is a frame that could not be written.
    const int32_t started = reader.Ending().imagesStarted;
    if (options.frames.empty() && reader.Ending().CutInsideImage(count)) {
        throw FileError(reader.Path(), "image " + std::to_string(count) + " is cut short, so " +
                                           CountOf(count, "frame") + " of the " + std::to_string(started) +
                                           " it starts could be written");
    }
}

}  // namespace quorlan::cli
