// What a viewer shows for each frame of a GIF that giflib decoded, composited
// here as browsers do: a transparent screen to start, each frame drawn at its
// position (transparent pixels left alone), then disposal 2 clears the
// frame's rectangle to transparent and disposal 3 puts back what was under it.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_VIEWERFRAMES_H
#define QUORLAN_TESTS_CLI_SUPPORT_VIEWERFRAMES_H

#include <cstdint>
#include <vector>

#include "tests/support/GiflibReadBack.h"

namespace quorlan::testing {

// Screen-sized RGBA frames, 4 bytes a pixel, rows from the top.
using RgbaFrame = std::vector<uint8_t>;

std::vector<RgbaFrame> ViewerFrames(const DecodedGif& gif);

// Opaque RGB samples as RGBA; pixels marked in `transparent` (when given)
// become (0, 0, 0, 0).
RgbaFrame AsRgba(const std::vector<uint8_t>& rgb, const std::vector<bool>& transparent = {});

// The mean difference of every colour channel of an opaque shown frame from RGB samples.
double MeanRgbError(const RgbaFrame& shown, const std::vector<uint8_t>& rgb);

}  // namespace quorlan::testing

#endif
