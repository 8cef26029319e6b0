/*
 * Decodes PNG files with libpng into byte-per-sample pictures. The three public functions share
 * OpenAndReadInfo, which checks the signature, reads the chunks before the pixels and sets the
 * transformations. ReadPng goes on to the rows and then separates transparency from colour, while
 * the other two stop there, so damage in the pixel data does not show in them. A PngFile on the
 * caller's stack owns the stream and the libpng structures through all of this, also when an
 * exception is thrown.
 */
#include "cli/PngReader.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "cli/CliError.h"
#include "cli/InputFile.h"
#include "cli/PngErrors.h"

namespace quorlan::cli {
namespace {

// Errors come back as PngErrors.h says.
struct PngFile {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngErrorMessage error;

    // Copes with a half-finished Open: each handle is released only if it was obtained, and a null
    // info is accepted by png_destroy_read_struct.
    ~PngFile() {
        if (png != nullptr) png_destroy_read_struct(&png, &info, nullptr);
        if (file != nullptr) std::fclose(file);
    }
};

void Open(PngFile& f, const std::string& path) {
    RequireReadableFile(path);
    f.file = std::fopen(path.c_str(), "rb");
    if (f.file == nullptr) throw FileError(path, "cannot open");
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, f.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        throw FileError(path, "not a PNG file");
    }
    f.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &f.error, OnPngError, OnPngWarning);
    if (f.png != nullptr) f.info = png_create_info_struct(f.png);
    // If the read struct could not be made, info is still null, so this one test covers both
    // allocations.
    if (f.info == nullptr) throw FileError(path, "out of memory");
    png_init_io(f.png, f.file);
    // The signature has already been consumed from the stream; without this call libpng would look
    // for it again at byte 8.
    png_set_sig_bytes(f.png, sizeof signature);
}

// Reads the chunks before the pixels and sets the transformations that give
// one index or three colour bytes (four with alpha) per pixel.
bool ReadInfo(PngFile& f, PngHeader& header) {
    // A libpng error jumps back here with a nonzero value. The jump skips destructors, so this
    // function keeps no local objects that own anything.
    if (setjmp(png_jmpbuf(f.png))) return false;
    png_read_info(f.png, f.info);
    header.width = static_cast<int32_t>(png_get_image_width(f.png, f.info));
    header.height = static_cast<int32_t>(png_get_image_height(f.png, f.info));
    const int colourType = png_get_color_type(f.png, f.info);
    const int bitDepth = png_get_bit_depth(f.png, f.info);
    header.format.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    header.format.indexBits = bitDepth;
    if (header.format.indexed) {
        // Spreads 1, 2 and 4 bit indices to one byte per pixel: five 4-bit pixels take 3 bytes in
        // the file and 5 here. indexBits still records the depth in the file.
        png_set_packing(f.png);
    } else {
        png_set_strip_16(f.png);
        // A true-colour or grey tRNS names one transparent colour: as alpha, it goes the same way.
        if (png_get_valid(f.png, f.info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(f.png);
        // Holds for grey with alpha as well, which then has four channels like RGBA.
        if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
            png_set_expand_gray_1_2_4_to_8(f.png);
            png_set_gray_to_rgb(f.png);
        }
    }
    png_set_interlace_handling(f.png);
    // Must follow the transformations: from here on the row size and channel count describe the
    // converted pixels, and ReadPng sizes its buffer by them.
    png_read_update_info(f.png, f.info);
    return true;
}

bool ReadRows(PngFile& f, png_bytepp rows) {
    // The jump target set in ReadInfo died when that function returned, so a new one is needed
    // before libpng is called on the rows.
    if (setjmp(png_jmpbuf(f.png))) return false;
    png_read_image(f.png, rows);
    return true;
}

PngHeader OpenAndReadInfo(PngFile& f, const std::string& path) {
    Open(f, path);
    PngHeader header;
    if (!ReadInfo(f, header)) throw FileError(path, std::string("unreadable PNG (") + f.error.text + ")");
    return header;
}

// Copies the entries, because libpng owns the array and frees it with the PngFile. Without a PLTE
// chunk the palette is empty.
Palette PaletteOf(PngFile& f) {
    png_colorp colours = nullptr;
    int count = 0;
    Palette palette;
    if (png_get_PLTE(f.png, f.info, &colours, &count) == 0) return palette;
    for (int i = 0; i < count; ++i) palette.push_back(Rgb{colours[i].red, colours[i].green, colours[i].blue});
    return palette;
}

// A pixel with alpha below one half is transparent; the rest keep their colour.
void SplitAlpha(const std::vector<uint8_t>& rgba, Picture& picture) {
    picture.samples.reserve(rgba.size() / 4 * 3);
    picture.transparent.reserve(rgba.size() / 4);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Alpha 127 counts as transparent and 128 as opaque. Four input bytes become three samples
        // and one flag, so samples and flags stay in step.
        const bool transparent = rgba[i + 3] < 128;
        for (size_t c = 0; c < 3; ++c) picture.samples.push_back(transparent ? 0 : rgba[i + c]);
        picture.transparent.push_back(transparent ? 1 : 0);
    }
}

// Pixels whose palette entry has alpha below one half (by the tRNS chunk)
// are transparent.
void MarkTransparentEntries(PngFile& f, Picture& picture) {
    png_bytep alphas = nullptr;
    int count = 0;
    if (png_get_tRNS(f.png, f.info, &alphas, &count, nullptr) == 0 || alphas == nullptr) return;
    bool any = false;
    for (size_t i = 0; i < picture.samples.size(); ++i) {
        const uint8_t index = picture.samples[i];
        // tRNS may list fewer entries than the palette, and those past its end are opaque. With
        // the single alpha 0, indices 0, 3, 0 give the flags 1, 0, 1.
        if (index < count && alphas[index] < 128) {
            // The flags are allocated at the first transparent pixel; a picture without one keeps
            // the vector empty.
            if (!any) picture.transparent.assign(picture.samples.size(), 0);
            any = true;
            picture.transparent[i] = 1;
        }
    }
}

}  // namespace

PngHeader ReadPngHeader(const std::string& path) {
    PngFile f;
    return OpenAndReadInfo(f, path);
}

Picture ReadPng(const std::string& path) {
    PngFile f;
    const PngHeader header = OpenAndReadInfo(f, path);
    const size_t rowBytes = png_get_rowbytes(f.png, f.info);
    const size_t channels = png_get_channels(f.png, f.info);
    const size_t height = static_cast<size_t>(header.height);
    std::vector<uint8_t> samples(rowBytes * height);
    std::vector<png_bytep> rows(height);
    // libpng wants one pointer per row; they all point into the one block, rowBytes apart.
    for (size_t y = 0; y < height; ++y) rows[y] = samples.data() + y * rowBytes;
    if (!ReadRows(f, rows.data())) throw FileError(path, std::string("unreadable PNG (") + f.error.text + ")");

    Picture picture;
    picture.width = header.width;
    picture.height = header.height;
    picture.format = header.format;
    // Four channels mean RGBA. Otherwise the bytes are already one index or three colours per
    // pixel and can be moved as they are.
    if (channels == 4) {
        SplitAlpha(samples, picture);
    } else {
        picture.samples = std::move(samples);
    }
    if (header.format.indexed) {
        picture.palette = PaletteOf(f);
        MarkTransparentEntries(f, picture);
    }
    return picture;
}

Palette ReadPngPalette(const std::string& path) {
    PngFile f;
    const PngHeader header = OpenAndReadInfo(f, path);
    if (!header.format.indexed) throw FileError(path, "not an indexed PNG, so it has no palette");
    return PaletteOf(f);
}

}  // namespace quorlan::cli
