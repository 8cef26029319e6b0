/*
 * Builds the expected and actual pictures for frame comparisons. ViewerFrames replays a decoded
 * GIF on one running canvas and copies it out after each frame, while AsRgba and MeanRgbError set
 * plain RGB samples against such copies, exactly or by average error.
 */
#include "tests/cli/support/ViewerFrames.h"

#include <algorithm>
#include <cstdlib>

namespace quorlan::testing {

std::vector<RgbaFrame> ViewerFrames(const DecodedGif& gif) {
    const size_t width = static_cast<size_t>(gif.screenWidth), height = static_cast<size_t>(gif.screenHeight);
    RgbaFrame canvas(width * height * 4, 0);
    std::vector<RgbaFrame> shown;
    for (const DecodedFrame& frame : gif.frames) {
        const std::vector<uint8_t>& table = frame.localTable.empty() ? gif.globalTable : frame.localTable;
        // Disposal 3 needs the canvas as it was before this frame drew on it.
        const RgbaFrame before = canvas;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const size_t sx = static_cast<size_t>(frame.left + x), sy = static_cast<size_t>(frame.top + y);
                // A negative position becomes a huge size_t, so this one test clips all four
                // sides.
                if (sx >= width || sy >= height) continue;
                const uint8_t index = frame.indices[static_cast<size_t>(y) * frame.width + x];
                if (index == frame.transparentIndex) continue;
                uint8_t* pixel = &canvas[(sy * width + sx) * 4];
                // An index past the end of the table gives opaque black: with 4 colours (12
                // bytes), index 5 would start at byte 15.
                for (size_t c = 0; c < 3; ++c) pixel[c] = 3u * index + c < table.size() ? table[3u * index + c] : 0;
                pixel[3] = 255;
            }
        }
        // The copy comes before disposal, which affects only what later frames are drawn on.
        shown.push_back(canvas);
        if (frame.disposal == 2 || frame.disposal == 3) {
            for (int y = 0; y < frame.height; ++y) {
                for (int x = 0; x < frame.width; ++x) {
                    const size_t sx = static_cast<size_t>(frame.left + x), sy = static_cast<size_t>(frame.top + y);
                    if (sx >= width || sy >= height) continue;
                    uint8_t* pixel = &canvas[(sy * width + sx) * 4];
                    if (frame.disposal == 2) {
                        std::fill(pixel, pixel + 4, 0);
                    } else {
                        std::copy_n(&before[(sy * width + sx) * 4], 4, pixel);
                    }
                }
            }
        }
    }
    return shown;
}

// A non-empty transparent needs an entry for each pixel.
RgbaFrame AsRgba(const std::vector<uint8_t>& rgb, const std::vector<bool>& transparent) {
    RgbaFrame rgba;
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        if (!transparent.empty() && transparent[i]) {
            rgba.insert(rgba.end(), {0, 0, 0, 0});
        } else {
            rgba.insert(rgba.end(), {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255});
        }
    }
    return rgba;
}

// Averages over samples, not pixels, and ignores alpha: (10, 20, 30) against (13, 20, 24) gives (3
// + 0 + 6) / 3 = 3. The shown frame must hold at least as many pixels as rgb.
double MeanRgbError(const RgbaFrame& shown, const std::vector<uint8_t>& rgb) {
    double sum = 0;
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        for (size_t c = 0; c < 3; ++c) sum += std::abs(int(shown[4 * i + c]) - int(rgb[3 * i + c]));
    }
    return rgb.empty() ? 0 : sum / static_cast<double>(rgb.size());
}

}  // namespace quorlan::testing
