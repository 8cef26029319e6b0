// Small PNG frames for the end-to-end tests, in the test's own folder.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_FRAMEFILES_H
#define QUORLAN_TESTS_CLI_SUPPORT_FRAMEFILES_H

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/cli/support/PngFiles.h"

namespace quorlan::testing {

struct FrameFile {
    std::string path;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Colour> palette;   // indexed frames only
    std::vector<uint8_t> indices;  // indexed frames only, rows from the top
    std::vector<uint8_t> rgb;      // every pixel's colour, rows from the top
};

// A pattern over `colours` palette entries that moves with `shift`; the
// palette itself changes with `paletteShift`.
FrameFile MakeIndexedFrame(const std::string& name, uint32_t width, uint32_t height, int colours, int shift,
                           int paletteShift = 0);
// A smooth true-colour gradient that moves with `shift`.
FrameFile MakeRgbFrame(const std::string& name, uint32_t width, uint32_t height, int shift);

// Frame f's pixel (x, y) as RGBA.
using Painter = std::function<std::array<uint8_t, 4>(int f, uint32_t x, uint32_t y)>;

// `count` RGBA PNG frames of width x height, TAG-0.png, TAG-1.png, ...,
// painted pixel by pixel.
std::vector<std::string> WritePaintedFrames(const std::string& tag, int count, uint32_t width, uint32_t height,
                                            const Painter& paint);

// The arguments of `quorlan create OUT FRAME... OPTION...`, OUT named in the
// test's folder.
std::vector<std::string> CreateArguments(const std::string& name, const std::vector<std::string>& frames,
                                         const std::vector<std::string>& options);

}  // namespace quorlan::testing

#endif
