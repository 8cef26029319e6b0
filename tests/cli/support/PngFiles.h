// PNG files for the command-line tests, made and read with libpng's
// simplified API, apart from the host's own PNG code.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_PNGFILES_H
#define QUORLAN_TESTS_CLI_SUPPORT_PNGFILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::testing {

struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Colour& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// libpng picks the depth from the palette's size: 1 bit up to 2 colours,
// 2 bits up to 4, 4 bits up to 16, 8 bits beyond.
void WriteIndexedPng(const std::string& path, uint32_t width, uint32_t height, const std::vector<Colour>& palette,
                     const std::vector<uint8_t>& indices);
// Samples per pixel by channels: 1 grey, 3 RGB, 4 RGBA.
void WriteSamplesPng(const std::string& path, uint32_t width, uint32_t height, int channels,
                     const std::vector<uint8_t>& samples);

struct IndexedPng {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;  // from the IHDR chunk
    std::vector<Colour> palette;
    std::vector<uint8_t> alphas;  // one per palette entry; all 255 without tRNS
    std::vector<uint8_t> indices;  // one per pixel, rows from the top
    bool hasTransparency = false;
};

// Fails the running test when the file is not an indexed PNG.
IndexedPng ReadIndexedPng(const std::string& path);

// Rows from the top, three bytes per pixel.
std::vector<uint8_t> ReadRgbPng(const std::string& path, uint32_t& width, uint32_t& height);

}  // namespace quorlan::testing

#endif
