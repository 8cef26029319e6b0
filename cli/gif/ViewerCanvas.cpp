/*
 * Keeps one screen buffer across calls and composites each frame onto it. Show first undoes the
 * previous frame as its disposal asks, then records the new frame's disposal and clipped rectangle
 * for the next call. Frames must therefore be shown in file order, and the returned reference sees
 * later changes.
 */
#include "cli/gif/ViewerCanvas.h"

#include <algorithm>
#include <cstring>

namespace quorlan::cli {

ViewerCanvas::ViewerCanvas(int32_t width, int32_t height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

void ViewerCanvas::Dispose() {
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    for (int32_t y = lastTop_; y < lastBottom_; ++y) {
        const size_t start = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(lastLeft_) * 4;
        const size_t length = static_cast<size_t>(lastRight_ - lastLeft_) * 4;
        if (lastDisposal_ == 2) std::memset(pixels_.data() + start, 0, length);
        if (lastDisposal_ == 3) std::memcpy(pixels_.data() + start, underLast_.data() + start, length);
    }
}

const std::vector<uint8_t>& ViewerCanvas::Show(const IndexedImage& image, const FrameHeader& header,
                                               const FrameControl& control) {
    // On the first call the stored rectangle is empty, so this changes nothing.
    Dispose();
    // Saved after the previous frame is disposed of and before this one is drawn, which is the
    // state disposal 3 must restore.
    if (control.disposal == 3) underLast_ = pixels_;
    lastDisposal_ = control.disposal;
    lastLeft_ = std::clamp(header.left, 0, width_);
    lastTop_ = std::clamp(header.top, 0, height_);
    // The lower bound is the clipped left edge, so a frame wholly off screen gives an empty
    // rectangle: left 120 and width 50 on a 100-wide screen give 100 to 100.
    lastRight_ = std::clamp(header.left + image.width, lastLeft_, width_);
    lastBottom_ = std::clamp(header.top + image.height, lastTop_, height_);
    for (int32_t y = lastTop_; y < lastBottom_; ++y) {
        for (int32_t x = lastLeft_; x < lastRight_; ++x) {
            const uint8_t index = image.IndexAt(x - header.left, y - header.top);
            if (control.transparent && index == header.transparentIndex) continue;
            // An index past the palette shows black.
            const Rgb colour = index < image.palette.size() ? image.palette[index] : Rgb{};
            uint8_t* pixel = pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4;
            pixel[0] = colour.red, pixel[1] = colour.green, pixel[2] = colour.blue, pixel[3] = 255;
        }
    }
    return pixels_;
}

}  // namespace quorlan::cli
