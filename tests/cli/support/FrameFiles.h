// Small PNG frames for the end-to-end tests, in the test's own folder.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_FRAMEFILES_H
#define QUORLAN_TESTS_CLI_SUPPORT_FRAMEFILES_H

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

}  // namespace quorlan::testing

#endif
