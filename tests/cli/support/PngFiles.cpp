/*
 * Writes and reads the tests' PNGs through libpng's png_image structure. Writers describe tightly
 * packed pixels and hand them over in one call; readers begin, choose an output format, size the
 * buffers for it and then finish. Failures are recorded against the running test without throwing,
 * so a caller goes on with whatever was returned.
 */
#include "tests/cli/support/PngFiles.h"

#include <gtest/gtest.h>
#include <png.h>

#include "tests/support/TestFiles.h"

namespace quorlan::testing {

void WriteIndexedPng(const std::string& path, uint32_t width, uint32_t height, const std::vector<Colour>& palette,
                     const std::vector<uint8_t>& indices) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    std::vector<uint8_t> colourmap;
    for (const Colour& c : palette) colourmap.insert(colourmap.end(), {c.red, c.green, c.blue});
    // A failed ASSERT returns from this function only, so the calling test carries on. The row
    // stride of 0 tells libpng that the rows follow each other without gaps.
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colourmap.data()), 0)
        << image.message;
}

void WriteSamplesPng(const std::string& path, uint32_t width, uint32_t height, int channels,
                     const std::vector<uint8_t>& samples) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = channels == 1 ? PNG_FORMAT_GRAY : channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr), 0) << image.message;
}

IndexedPng ReadIndexedPng(const std::string& path) {
    IndexedPng result;
    const Bytes bytes = ReadBytes(path);
    // The 8-byte signature, the chunk length and type (4 each) and the width and height (4 each)
    // come to 24 bytes. The depth is therefore byte 24 and the colour type byte 25. They are read
    // directly because the simplified API does not report the file's own depth.
    if (bytes.size() < 26) {
        ADD_FAILURE() << path << " is too short for a PNG";
        return result;
    }
    result.bitDepth = bytes[24];
    EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_PALETTE) << path << " is not an indexed PNG";

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
        return result;
    }
    // Must be read before the next line replaces the file's format with the one wanted for output.
    result.hasTransparency = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    const uint32_t entries = image.colormap_entries;
    // Room for the largest palette, 256 entries of four bytes (RGBA).
    std::vector<uint8_t> colourmap(4 * 256);
    // PNG_IMAGE_SIZE depends on the format, so it comes after the format is set. With a colour map
    // it is one byte per pixel, whatever the file's depth.
    result.indices.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, result.indices.data(), 0, colourmap.data()) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
        return result;
    }
    result.width = image.width;
    result.height = image.height;
    for (uint32_t i = 0; i < entries; ++i) {
        result.palette.push_back(Colour{colourmap[4 * i], colourmap[4 * i + 1], colourmap[4 * i + 2]});
        result.alphas.push_back(colourmap[4 * i + 3]);
    }
    return result;
}

std::vector<uint8_t> ReadRgbPng(const std::string& path, uint32_t& width, uint32_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> samples;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
        return samples;
    }
    // Whatever the file holds, libpng converts it to three bytes per pixel, and the size below
    // follows from this choice.
    image.format = PNG_FORMAT_RGB;
    samples.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, samples.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
    }
    // Reached even when the pixels could not be read. If the header could not be, the caller's
    // width and height stay untouched.
    width = image.width;
    height = image.height;
    return samples;
}

}  // namespace quorlan::testing
