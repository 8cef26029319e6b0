/*
 * Writes one indexed image as a PNG at the image's own bit depth. WriteIndexedPng first settles
 * the palette through PngPaletteFor, then builds the colour, alpha and row tables, and passes
 * pointers to them in a PngContent to Write, which makes the libpng calls. The tables belong to
 * WriteIndexedPng and must outlive that call. Failures become exceptions that carry the display
 * name, since the path may be a temporary.
 */
#include "cli/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/CliError.h"
#include "cli/PngErrors.h"

namespace quorlan::cli {
namespace {

// Errors come back as PngErrors.h says.
struct PngOutput {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngErrorMessage error;

    // The result of fclose is dropped here, which is why WriteIndexedPng flushes and checks the
    // stream itself.
    ~PngOutput() {
        if (png != nullptr) png_destroy_write_struct(&png, &info);
        if (file != nullptr) std::fclose(file);
    }
};

// Plain pointers and numbers, owning nothing, so that Write has no objects whose destructors a
// jump out of libpng would skip.
struct PngContent {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    const png_color* palette;
    int paletteSize;
    const png_byte* alphas;  // null without tRNS
    int alphaCount;
    png_bytepp rows;
};

bool Write(PngOutput& out, const PngContent& content) {
    if (setjmp(png_jmpbuf(out.png))) return false;
    png_init_io(out.png, out.file);
    // IHDR goes first because libpng checks the palette against its colour type and bit depth. No
    // packing is requested, so the rows must already be packed at that depth.
    png_set_IHDR(out.png, out.info, content.width, content.height, content.bitDepth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(out.png, out.info, content.palette, content.paletteSize);
    if (content.alphas != nullptr) {
        png_set_tRNS(out.png, out.info, content.alphas, content.alphaCount, nullptr);
    }
    png_write_info(out.png, out.info);
    png_write_image(out.png, content.rows);
    png_write_end(out.png, out.info);
    return true;
}

}  // namespace

// Extends the palette to cover the highest index and the transparent one, within what the bit
// depth allows. With 4 colours, highest index 5, transparent index 9 and 4 bits, the count goes 6,
// 10, 10, and six default entries are added. At 3 bits it stops at 8.
Palette PngPaletteFor(const IndexedImage& image, std::optional<uint8_t> transparentIndex) {
    size_t count = std::max<size_t>(image.palette.size(), size_t{image.MaxIndex()} + 1);
    if (transparentIndex) count = std::max<size_t>(count, size_t{*transparentIndex} + 1);
    count = std::min<size_t>(count, size_t{1} << image.bitsPerPixel);
    Palette palette(image.palette.begin(), image.palette.begin() + std::min(count, image.palette.size()));
    palette.resize(count);
    return palette;
}

void WriteIndexedPng(const std::string& path, const std::string& displayName, const IndexedImage& image,
                     std::optional<uint8_t> transparentIndex) {
    const Palette palette = PngPaletteFor(image, transparentIndex);
    std::vector<png_color> colours;
    for (const Rgb& c : palette) colours.push_back(png_color{c.red, c.green, c.blue});

    // False when the bit depth cut the palette short of the transparent index; no pixel can hold
    // that index then, and no tRNS is written.
    const bool withTransparency = transparentIndex && *transparentIndex < palette.size();
    std::vector<png_byte> alphas;
    if (withTransparency) {
        // tRNS may end early, with later entries opaque. Index 2 gives 255, 255, 0.
        alphas.assign(size_t{*transparentIndex} + 1, 255);
        alphas.back() = 0;
    }

    // libpng copies each row before it touches it, so the frame's own rows go in.
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<png_bytep>(image.rows.data() + y * image.RowBytes());
    }

    PngOutput out;
    out.file = std::fopen(path.c_str(), "wb");
    if (out.file == nullptr) throw FileError(displayName, std::string("cannot write (") + std::strerror(errno) + ")");
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out.error, OnPngError, OnPngWarning);
    if (out.png != nullptr) out.info = png_create_info_struct(out.png);
    if (out.info == nullptr) throw FileError(displayName, "out of memory");

    const PngContent content{static_cast<png_uint_32>(image.width),
                             static_cast<png_uint_32>(image.height),
                             image.bitsPerPixel,
                             colours.data(),
                             static_cast<int>(colours.size()),
                             withTransparency ? alphas.data() : nullptr,
                             static_cast<int>(alphas.size()),
                             rows.data()};
    if (!Write(out, content)) throw FileError(displayName, std::string("cannot write PNG (") + out.error.text + ")");
    // Buffered bytes can fail as late as this, for example on a full disk, so success is reported
    // only after a flush.
    const bool flushed = std::fflush(out.file) == 0;
    if (!flushed || std::ferror(out.file) != 0) {
        throw FileError(displayName, std::string("cannot write (") + std::strerror(errno) + ")");
    }
}

}  // namespace quorlan::cli
