// GIF files decoded by giflib, as an outside check of what the host writes.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_GIFFILES_H
#define QUORLAN_TESTS_CLI_SUPPORT_GIFFILES_H

#include <optional>
#include <string>
#include <vector>

#include "tests/cli/support/PngFiles.h"

namespace quorlan::testing {

struct DecodedFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool localPalette = false;
    std::vector<Colour> palette;   // the local one, or else the global one
    std::vector<uint8_t> indices;  // rows from the top
    int delay = -1;                // -1 without a graphic control extension
    int transparentIndex = -1;     // -1 when none is marked
};

struct DecodedGif {
    int width = 0;
    int height = 0;
    std::vector<Colour> globalPalette;
    std::optional<int> loopCount;  // from a NETSCAPE2.0 extension
    std::vector<DecodedFrame> frames;
};

// Fails the running test when giflib cannot decode the whole file.
DecodedGif DecodeGif(const std::string& path);

}  // namespace quorlan::testing

#endif
