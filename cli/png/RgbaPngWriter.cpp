#include "cli/png/RgbaPngWriter.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/png/PngErrors.h"
#include "cli/png/PngOutput.h"
#include "cli/support/CliError.h"

namespace quorlan::cli {
namespace {

// Larger IDAT chunks than libpng's 8 KiB: fewer chunk headers and writes.
constexpr size_t kIdatBytes = 64 * 1024;

bool Write(PngOutput& out, png_uint_32 width, png_uint_32 height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(out.png))) return false;
    png_init_io(out.png, out.file);
    png_set_IHDR(out.png, out.info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A composited GIF screen holds few colours, so the same 4-byte pixels
    // recur and deflate finds them as they are: unfiltered rows compress to
    // half the size that libpng's adaptive filters give, in half the time.
    png_set_filter(out.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // Level 6: lower levels cost 4-30% more bytes on such screens.
    png_set_compression_level(out.png, 6);
    png_set_compression_buffer_size(out.png, kIdatBytes);
    png_write_info(out.png, out.info);
    png_write_image(out.png, rows);
    png_write_end(out.png, out.info);
    return true;
}

}  // namespace

void WriteRgbaPng(const std::string& path, const std::string& displayName, int32_t width, int32_t height,
                  const std::vector<uint8_t>& rgba) {
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<png_bytep>(rgba.data() + y * static_cast<size_t>(width) * 4);
    }
    PngOutput out;
    out.file = std::fopen(path.c_str(), "wb");
    if (out.file == nullptr) throw FileError(displayName, std::string("cannot write (") + std::strerror(errno) + ")");
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out.error, OnPngError, OnPngWarning);
    if (out.png != nullptr) out.info = png_create_info_struct(out.png);
    if (out.info == nullptr) throw FileError(displayName, "out of memory");
    if (!Write(out, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), rows.data())) {
        throw FileError(displayName, std::string("cannot write PNG (") + out.error.text + ")");
    }
    if (std::fflush(out.file) != 0 || std::ferror(out.file) != 0) {
        throw FileError(displayName, std::string("cannot write (") + std::strerror(errno) + ")");
    }
}

}  // namespace quorlan::cli
