/*
 * Goes through a GIF's frames twice: the constructor selects each one for its delay without
 * calling ReadPixels, and Frame later composites them on a canvas as they are asked for. The
 * canvas has taken in the frames before next_, and shown_ points to the pixels it gave last. Frame
 * moves both on through ShowNext, replaces the canvas to go back, and copies the result into a
 * Picture.
 */
#include "cli/picture/GifFrames.h"

#include <fstream>

#include "cli/png/FrameSizeCheck.h"
#include "cli/support/CliError.h"
#include "cli/support/Interrupt.h"
#include "cli/support/ProgressBar.h"

namespace quorlan::cli {

GifFrames::GifFrames(const std::string& path, int64_t maxPixels) : reader_(path), maxPixels_(maxPixels) {
    const GifHeader& header = reader_.Header();
    if (header.imageCount == 0) throw FileError(Path(), "holds no complete image, so no frame to take");
    CheckPixelLimit(Path() + ": the screen (held whole to composite)", header.width, header.height, maxPixels_);
    for (int32_t index = 0; index < header.imageCount; ++index) {
        StopIfInterrupted();
        FrameSink sink;
        const FrameHeader frame = reader_.SelectFrame(index, sink);
        delays_.push_back(reader_.Control().hasControlExtension ? frame.delay : 0);
    }
}

std::string GifFrames::Name(int32_t index) const { return Path() + " frame " + std::to_string(index); }

void GifFrames::ShowNext() {
    FrameSink sink;
    const FrameHeader header = reader_.SelectFrame(next_, sink);
    const FrameControl control = reader_.Control();
    // Tested between selecting and reading, so a frame that is too large is refused before
    // ReadPixels is called.
    CheckPixelLimit(Name(next_) + " (held whole to composite)", sink.Image().width, sink.Image().height, maxPixels_);
    ProgressBar unseen(nullptr, "");
    // A frame without area has no pixels to read but is still shown, so next_ stays in step.
    if (sink.Image().width > 0 && sink.Image().height > 0) reader_.ReadPixels(sink, unseen);
    shown_ = &canvas_->Show(sink.TakeImage(), header, control);
    ++next_;
}

Picture GifFrames::Frame(int32_t index) {
    const GifHeader& header = reader_.Header();
    // After Frame(5), next_ is 6: Frame(5) again copies what is shown, Frame(7) composites 6 and
    // 7, and Frame(2) starts over on a new canvas.
    if (canvas_ == nullptr || index < next_ - 1) {
        canvas_ = std::make_unique<ViewerCanvas>(header.width, header.height);
        next_ = 0;
    }
    while (next_ <= index) {
        StopIfInterrupted();
        ShowNext();
    }
    Picture picture;
    picture.width = header.width;
    picture.height = header.height;
    const size_t pixels = static_cast<size_t>(header.width) * static_cast<size_t>(header.height);
    picture.samples.resize(pixels * 3);
    bool anyClear = false;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* rgba = shown_->data() + 4 * i;
        picture.samples[3 * i] = rgba[0], picture.samples[3 * i + 1] = rgba[1], picture.samples[3 * i + 2] = rgba[2];
        anyClear = anyClear || rgba[3] == 0;
    }
    // The mask stays empty when no pixel has alpha 0.
    if (anyClear) {
        picture.transparent.resize(pixels);
        for (size_t i = 0; i < pixels; ++i) picture.transparent[i] = (*shown_)[4 * i + 3] == 0 ? 1 : 0;
    }
    return picture;
}

bool StartsAsGif(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char signature[4] = {};
    return in.read(signature, sizeof signature) && std::string(signature, sizeof signature) == "GIF8";
}

}  // namespace quorlan::cli
