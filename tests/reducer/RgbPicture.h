// A true-colour picture in memory, rows from the top, 3 bytes a pixel (red,
// green, blue), with PNG reading and writing through libpng.
#ifndef QUORLAN_TESTS_REDUCER_RGBPICTURE_H
#define QUORLAN_TESTS_REDUCER_RGBPICTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::testing {

struct RgbPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* Row(uint32_t y) const { return pixels.data() + size_t{3} * width * y; }
};

// Any PNG, expanded to 8-bit RGB without gamma or colour conversion (alpha
// is dropped). False when the file cannot be read.
bool ReadPng(const std::string& path, RgbPicture& picture);
bool WritePng(const std::string& path, const RgbPicture& picture);

}  // namespace quorlan::testing

#endif
