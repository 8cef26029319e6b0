/*
 * Walks the frames in index order and gathers what the headers say of each; a fresh sink per frame
 * takes its size and palette.
 */
#include "cli/gif/GifSummary.h"

namespace quorlan::cli {

GifSummary ReadGifSummary(const std::string& path) {
    GifReader reader(path);
    GifSummary summary{path, reader.Header(), {}};
    for (int32_t index = 0; index < summary.header.imageCount; ++index) {
        FrameSink sink;
        FrameSummary frame;
        frame.index = index;
        // Must come first: Control, HasOwnPalette and the sink's size all answer for the selected
        // frame.
        frame.header = reader.SelectFrame(index, sink);
        frame.control = reader.Control();
        frame.width = sink.Image().width;
        frame.height = sink.Image().height;
        frame.paletteSize = static_cast<int32_t>(sink.Image().palette.size());
        frame.localPalette = reader.HasOwnPalette();
        summary.frames.push_back(frame);
    }
    return summary;
}

}  // namespace quorlan::cli
