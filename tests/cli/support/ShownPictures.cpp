/*
 * Decodes a GIF, composites its frames and folds neighbouring frames with equal pixels into one
 * entry whose delay is their sum.
 */
#include "tests/cli/support/ShownPictures.h"

#include "tests/cli/support/GifFiles.h"

namespace quorlan::testing {

std::vector<ShownPicture> ShownPictures(const std::string& gifPath) {
    const DecodedGif gif = DecodeGif(gifPath);
    std::vector<RgbaFrame> frames = ViewerFrames(gif);
    std::vector<ShownPicture> shown;
    for (size_t i = 0; i < frames.size(); ++i) {
        RgbaFrame& rgba = frames[i];
        for (size_t p = 0; p < rgba.size(); p += 4) {
            // Colour under a zero alpha cannot be seen but would still make the comparison below
            // differ, so it is cleared first.
            if (rgba[p + 3] == 0) rgba[p] = rgba[p + 1] = rgba[p + 2] = 0;
        }
        const int delay = gif.frames[i].hasControl ? gif.frames[i].delay : 0;
        if (!shown.empty() && shown.back().rgba == rgba) {
            shown.back().delay += delay;
        } else {
            shown.push_back(ShownPicture{std::move(rgba), delay});
        }
    }
    return shown;
}

}  // namespace quorlan::testing
