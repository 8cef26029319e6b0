// RGBA PNG files for the composited-frame and transparency tests, with
// libpng's simplified API, apart from the host's own PNG code.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_RGBAPNGFILES_H
#define QUORLAN_TESTS_CLI_SUPPORT_RGBAPNGFILES_H

#include <cstdint>
#include <string>
#include <vector>

#include "tests/cli/support/PngFiles.h"

namespace quorlan::testing {

// 4 bytes a pixel, rows from the top; fails the running test when the file
// cannot be read.
std::vector<uint8_t> ReadRgbaPng(const std::string& path, uint32_t& width, uint32_t& height);

// An indexed PNG whose palette entries have these alphas (a tRNS chunk).
void WriteIndexedPngWithAlpha(const std::string& path, uint32_t width, uint32_t height,
                              const std::vector<Colour>& palette, const std::vector<uint8_t>& alphas,
                              const std::vector<uint8_t>& indices);

}  // namespace quorlan::testing

#endif
