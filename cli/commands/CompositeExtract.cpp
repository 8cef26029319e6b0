/*
 * Replays the animation from frame 0 on a canvas the size of the screen and writes the requested
 * frames as RGBA PNGs. Each decoded frame passes through the canvas, which gives back the whole
 * screen, and the PNG queue is handed that screen with a temporary file to write it to.
 */
#include "cli/commands/CompositeExtract.h"

#include <algorithm>
#include <filesystem>

#include "cli/commands/ExtractedFrames.h"
#include "cli/gif/ViewerCanvas.h"
#include "cli/png/FrameSizeCheck.h"
#include "cli/png/PngQueue.h"
#include "cli/support/Interrupt.h"
#include "cli/support/TemporaryFile.h"

namespace quorlan::cli {

std::vector<std::string> ExtractCompositeFrames(GifReader& reader, const std::vector<int32_t>& frames,
                                                const std::string& folder, const ExtractSettings& settings,
                                                ProgressBar& progress) {
    const int32_t width = reader.Header().width, height = reader.Header().height;
    CheckPixelLimit(reader.Path() + ": the screen (held whole to composite)", width, height, settings.maxPixels);
    return WriteFrameFiles(folder, settings.force, [&](std::vector<TemporaryFile>& outputs) {
        // Frames that were not asked for must be drawn too, since later ones build on them: for
        // frames 5 and 2 the loop runs from 0 to 5. An empty list gives -1 and no pass at all.
        const int32_t last = frames.empty() ? -1 : *std::max_element(frames.begin(), frames.end());
        ViewerCanvas canvas(width, height);
        PngQueue pngs;  // inside the outputs' lifetime, so it stops writing before they go
        for (int32_t index = 0; index <= last; ++index) {
            FrameSink sink;
            const FrameHeader header = reader.SelectFrame(index, sink);
            const FrameControl control = reader.Control();
            CheckPixelLimit(reader.Path() + ": frame " + std::to_string(index) + " (held whole to composite)",
                            sink.Image().width, sink.Image().height, settings.maxPixels);
            progress.StartFrame(index, last + 1);
            // A frame without area has no pixels to read but still goes to the canvas, along with
            // its control.
            if (sink.Image().width > 0 && sink.Image().height > 0) reader.ReadPixels(sink, progress);
            const std::vector<uint8_t>& shown = canvas.Show(sink.TakeImage(), header, control);
            // The list is searched, not walked, so files are made in index order and a frame
            // listed twice is written once.
            if (std::find(frames.begin(), frames.end(), index) != frames.end()) {
                outputs.emplace_back((std::filesystem::path(folder) / FrameFileName(index)).string());
                pngs.WriteRgba(outputs.back().Path(), outputs.back().Destination(), width, height, shown);
            }
            StopIfInterrupted();
        }
        pngs.Finish();
        progress.Finish();
    });
}

}  // namespace quorlan::cli
