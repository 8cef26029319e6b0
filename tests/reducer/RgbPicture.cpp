/*
 * Reads and writes RGB pictures through libpng. Reading sets up the transformations first, sizes
 * the buffer from the transformed header and then decodes straight into it. Owning types release
 * the file and libpng's structures on each way out.
 */
#include "tests/reducer/RgbPicture.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace quorlan::testing {
namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<FILE, FileCloser>;

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Runs on early returns too; libpng accepts structures that were not created and are still
    // null.
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

}  // namespace

bool ReadPng(const std::string& path, RgbPicture& picture) {
    OpenFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (reader.png == nullptr) return false;
    reader.info = png_create_info_struct(reader.png);
    if (reader.info == nullptr) return false;
    std::vector<png_bytep> rows;
    // libpng reports errors by jumping back here, so a damaged file ends as false. The picture may
    // by then be partly filled.
    if (setjmp(png_jmpbuf(reader.png))) return false;
    png_init_io(reader.png, file.get());
    png_read_info(reader.png, reader.info);
    // Expansion turns palettes, low bit depths and transparency into full channels; the next calls
    // then cut 16-bit levels to 8, drop alpha and widen grey to three channels.
    png_set_expand(reader.png);
    png_set_strip_16(reader.png);
    png_set_strip_alpha(reader.png);
    png_set_gray_to_rgb(reader.png);
    // Without this update the row size checked below would still describe the file's own format.
    png_read_update_info(reader.png, reader.info);
    picture.width = png_get_image_width(reader.png, reader.info);
    picture.height = png_get_image_height(reader.png, reader.info);
    // Rows are decoded straight into the pixel buffer, so any other row size would write outside
    // its row.
    if (png_get_rowbytes(reader.png, reader.info) != size_t{3} * picture.width) return false;
    picture.pixels.assign(size_t{3} * picture.width * picture.height, 0);
    for (uint32_t y = 0; y < picture.height; ++y) rows.push_back(picture.pixels.data() + size_t{3} * picture.width * y);
    png_read_image(reader.png, rows.data());
    return true;
}

bool WritePng(const std::string& path, const RgbPicture& picture) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows follow each other without padding.
    return png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr) != 0;
}

}  // namespace quorlan::testing
