// The screen as a viewer shows it, frame after frame, as browsers composite:
// it starts transparent; each frame is drawn at its position (pixels of its
// transparent index left alone when the transparency flag is set); after it
// is shown, disposal 2 clears its rectangle to transparent and disposal 3
// puts back what was under it. Other disposals leave it.
#ifndef QUORLAN_CLI_GIF_VIEWERCANVAS_H
#define QUORLAN_CLI_GIF_VIEWERCANVAS_H

#include <cstdint>
#include <vector>

#include "cli/gif/GifReader.h"
#include "cli/image/IndexedImage.h"

namespace quorlan::cli {

class ViewerCanvas {
public:
    ViewerCanvas(int32_t width, int32_t height);

    // Draws the frame and gives the screen as shown: 4 bytes a pixel (red,
    // green, blue, alpha), rows from the top. Parts beyond the screen are cut.
    const std::vector<uint8_t>& Show(const IndexedImage& image, const FrameHeader& header, const FrameControl& control);

private:
    void Dispose();

    int32_t width_;
    int32_t height_;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> underLast_;  // the screen before the last frame, for disposal 3
    int32_t lastDisposal_ = 0;
    int32_t lastLeft_ = 0, lastTop_ = 0, lastRight_ = 0, lastBottom_ = 0;  // the last frame's rectangle, cut
};

}  // namespace quorlan::cli

#endif
