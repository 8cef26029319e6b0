/*
 * Streams an indexed picture through libpng into a stdio file. The constructor opens the file,
 * builds the libpng structures and writes the chunks before the pixels; WriteRow then passes on
 * one row at a time, and Finish writes the end. libpng reports an error by jumping, so its writing
 * calls sit in small helpers that each arm setjmp and return false after a jump. failed_ carries
 * that result between calls until Finish turns it into an exception.
 */
#include "cli/png/PngRowWriter.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/png/PngErrors.h"
#include "cli/png/PngOutput.h"
#include "cli/support/CliError.h"

namespace quorlan::cli {

namespace {

// libpng's own writer says only "Write Error"; this one says why.
void WriteToFile(png_structp png, png_bytep data, size_t length) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    // A short count means failure; png_error does not return, so no partial block is passed over.
    if (std::fwrite(data, 1, length, file) != length) png_error(png, std::strerror(errno));
}

void FlushFile(png_structp png) {
    if (std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png))) != 0) png_error(png, std::strerror(errno));
}

// Borrows its pointers: the constructor's vectors behind palette and alphas must live until
// WriteInfo returns.
struct PngContent {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    const png_color* palette;
    int paletteSize;
    const png_byte* alphas;  // null without tRNS
    int alphaCount;
};

bool WriteInfo(PngOutput& out, const PngContent& content) {
    // The jump must land in a function still running, so each helper arms its own. Keep locals
    // with destructors out of these helpers, as a jump would skip them.
    if (setjmp(png_jmpbuf(out.png))) return false;
    png_set_write_fn(out.png, out.file, WriteToFile, FlushFile);
    png_set_IHDR(out.png, out.info, content.width, content.height, content.bitDepth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Indices, unfiltered as libpng leaves them. Deflate level 3 takes half
    // the time of 6: on dithered photographs it gives the same bytes, on
    // flat frames a few percent more.
    png_set_compression_level(out.png, 3);
    png_set_PLTE(out.png, out.info, content.palette, content.paletteSize);
    if (content.alphas != nullptr) {
        png_set_tRNS(out.png, out.info, content.alphas, content.alphaCount, nullptr);
    }
    png_write_info(out.png, out.info);
    return true;
}

bool WriteOneRow(PngOutput& out, const uint8_t* row) {
    if (setjmp(png_jmpbuf(out.png))) return false;
    // libpng copies the row before it touches it.
    png_write_row(out.png, const_cast<png_bytep>(row));
    return true;
}

bool WriteEnd(PngOutput& out) {
    if (setjmp(png_jmpbuf(out.png))) return false;
    png_write_end(out.png, out.info);
    png_write_flush(out.png);
    return true;
}

}  // namespace

PngRowWriter::PngRowWriter(const std::string& path, const std::string& displayName, int32_t width, int32_t height,
                           int bitsPerPixel, const Palette& palette, std::optional<uint8_t> transparentIndex)
    : displayName_(displayName), out_(std::make_unique<PngOutput>()) {
    std::vector<png_color> colours;
    for (const Rgb& c : palette) colours.push_back(png_color{c.red, c.green, c.blue});
    // An index beyond the palette has no entry to make transparent, so no tRNS chunk is written.
    const bool withTransparency = transparentIndex && *transparentIndex < palette.size();
    std::vector<png_byte> alphas;
    if (withTransparency) {
        // tRNS covers entries from 0 and leaves those after its end opaque, so the list stops at
        // the transparent one: index 3 gives 255, 255, 255, 0.
        alphas.assign(size_t{*transparentIndex} + 1, 255);
        alphas.back() = 0;
    }

    out_->file = std::fopen(path.c_str(), "wb");
    if (out_->file == nullptr) {
        throw FileError(displayName_, std::string("cannot write (") + std::strerror(errno) + ")");
    }
    out_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out_->error, OnPngError, OnPngWarning);
    if (out_->png != nullptr) out_->info = png_create_info_struct(out_->png);
    if (out_->info == nullptr) throw FileError(displayName_, "out of memory");

    const PngContent content{static_cast<png_uint_32>(width),
                             static_cast<png_uint_32>(height),
                             bitsPerPixel,
                             colours.data(),
                             static_cast<int>(colours.size()),
                             withTransparency ? alphas.data() : nullptr,
                             static_cast<int>(alphas.size())};
    // Not thrown here: the rows are then skipped and Finish reports it.
    failed_ = !WriteInfo(*out_, content);
}

// Defined here because the header only declares PngOutput, and unique_ptr needs the whole type to
// delete it.
PngRowWriter::~PngRowWriter() = default;

void PngRowWriter::WriteRow(const uint8_t* row) {
    if (!failed_) failed_ = !WriteOneRow(*out_, row);
}

void PngRowWriter::Finish() {
    if (failed_ || !WriteEnd(*out_)) {
        throw FileError(displayName_, std::string("cannot write PNG (") + out_->error.text + ")");
    }
}

}  // namespace quorlan::cli
