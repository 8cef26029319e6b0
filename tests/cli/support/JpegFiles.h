// JPEG files for the command-line tests, written with libjpeg's compressor,
// apart from the host's own JPEG reading.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_JPEGFILES_H
#define QUORLAN_TESTS_CLI_SUPPORT_JPEGFILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::testing {

enum class JpegColours { Grey, Colour, Cmyk };

struct JpegRecipe {
    JpegColours colours = JpegColours::Colour;
    bool progressive = false;
    bool subsampled = false;  // colour at half resolution both ways (4:2:0), as cameras write it
    int quality = 95;
};

// Samples per pixel by the recipe's colours: 1 grey, 3 RGB, 4 CMYK.
void WriteJpeg(const std::string& path, uint32_t width, uint32_t height, const JpegRecipe& recipe,
               const std::vector<uint8_t>& samples);

// A greyscale progressive JPEG of `scans` scans: one for DC, the rest
// successive approximations of single AC coefficients (up to 694).
void WriteJpegOfScans(const std::string& path, int scans);

// A smooth colour pattern, three bytes a pixel, that JPEG keeps close.
std::vector<uint8_t> SmoothRgb(uint32_t width, uint32_t height, int shift);

}  // namespace quorlan::testing

#endif
