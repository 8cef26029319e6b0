/*
 * Both functions go through libpng's simplified API: a png_image is filled in, then libpng does
 * the whole transfer in one or two calls. A failure becomes a failure of the running test that
 * names the path and gives libpng's message.
 */
#include "tests/cli/support/RgbaPngFiles.h"

#include <gtest/gtest.h>
#include <png.h>

namespace quorlan::testing {

// On failure the result is empty and width and height keep the caller's values.
std::vector<uint8_t> ReadRgbaPng(const std::string& path, uint32_t& width, uint32_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
        return {};
    }
    // The format must be set before the size is computed, since PNG_IMAGE_SIZE depends on it: 3 x
    // 2 pixels take 24 bytes as RGBA.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
        return {};
    }
    width = image.width;
    height = image.height;
    return pixels;
}

void WriteIndexedPngWithAlpha(const std::string& path, uint32_t width, uint32_t height,
                              const std::vector<Colour>& palette, const std::vector<uint8_t>& alphas,
                              const std::vector<uint8_t>& indices) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    std::vector<uint8_t> colourMap;
    for (size_t i = 0; i < palette.size(); ++i) {
        // Every palette entry reads its own alpha, so alphas must be at least as long as palette.
        colourMap.insert(colourMap.end(), {palette[i].red, palette[i].green, palette[i].blue, alphas[i]});
    }
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colourMap.data()), 0)
        << path << ": " << image.message;
}

}  // namespace quorlan::testing
