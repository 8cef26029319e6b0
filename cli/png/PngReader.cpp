/*
 * Reads a PNG's header, palette or whole picture through libpng. Each public function puts a
 * PngFile on its stack, and OpenAndReadInfo opens the file, checks its signature, reads the chunks
 * before the pixels and sets the transformations; only then may rows or the palette be asked for.
 * Indexed pictures keep one index per byte, and the others become RGB with a separate transparency
 * mark. The functions that can be jumped out of return false, and their callers turn that into a
 * CliError with libpng's message.
 */
#include "cli/png/PngReader.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "cli/png/PngErrors.h"
#include "cli/support/CliError.h"
#include "cli/support/InputFile.h"
#include "cli/support/Warning.h"

namespace quorlan::cli {
namespace {

// Errors come back as PngErrors.h says.
struct PngFile {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // libpng keeps this member's address from Open on, so a PngFile must not be moved or copied
    // afterwards; it is passed by reference throughout.
    PngErrorMessage error;

    ~PngFile() {
        // Also right when only png was created: a null info is skipped.
        if (png != nullptr) png_destroy_read_struct(&png, &info, nullptr);
        if (file != nullptr) std::fclose(file);
    }
};

// libpng's own reader says only "Read Error"; this one says why.
void ReadFromFile(png_structp png, png_bytep data, size_t length) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, file) == length) return;
    // png_error does not return: it ends in OnPngError, which jumps to the setjmp of the ReadInfo,
    // ReadRow or ReadImage call under way.
    png_error(png, std::feof(file) != 0 ? "the file ends too soon" : std::strerror(errno));
}

void Open(PngFile& f, const std::string& path) {
    // Stored in f at once, so that the destructor closes the file if a later step throws.
    f.file = std::fopen(InputSource(path).c_str(), "rb");
    if (f.file == nullptr) throw FileError(path, std::string("cannot open (") + std::strerror(errno) + ")");
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, f.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        throw FileError(path, "not a PNG file");
    }
    f.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &f.error, OnPngError, OnPngWarning);
    if (f.png != nullptr) f.info = png_create_info_struct(f.png);
    // info stays null when either structure could not be created, so one test covers both.
    if (f.info == nullptr) throw FileError(path, "out of memory");
    png_set_read_fn(f.png, f.file, ReadFromFile);
    // The signature has already been taken from the file; without this, libpng would look for it
    // in the bytes that follow.
    png_set_sig_bytes(f.png, sizeof signature);
}

// 8-bit samples of a tRNS colour key, as the transformations below give them.
uint8_t KeySample(png_uint_16 value, int bitDepth) {
    // Keeps the high byte, as png_set_strip_16 does to the pixels: 0x1234 gives 0x12.
    if (bitDepth == 16) return static_cast<uint8_t>(value >> 8);
    // Stretches the depth's range to 0..255: at 2 bits, 2 gives 2 * 255 / 3 = 170; at 8 bits the
    // value is unchanged.
    return static_cast<uint8_t>(value * 255 / ((1 << bitDepth) - 1));
}

// Reads the chunks before the pixels and sets the transformations that give
// one index or three colour bytes (four with alpha) per pixel.
bool ReadInfo(PngFile& f, PngHeader& header) {
    // setjmp gives 0 at first and 1 after an error's jump. The jump target dies when its function
    // returns, so ReadRow and ReadImage each set their own.
    if (setjmp(png_jmpbuf(f.png))) return false;
    png_read_info(f.png, f.info);
    header.width = static_cast<int32_t>(png_get_image_width(f.png, f.info));
    header.height = static_cast<int32_t>(png_get_image_height(f.png, f.info));
    header.interlaced = png_get_interlace_type(f.png, f.info) != PNG_INTERLACE_NONE;
    const int colourType = png_get_color_type(f.png, f.info);
    const int bitDepth = png_get_bit_depth(f.png, f.info);
    header.format.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    // The depth in the file, though packing below makes every decoded index a whole byte.
    header.format.indexBits = bitDepth;

    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p key = nullptr;
    if (png_get_tRNS(f.png, f.info, &alphas, &alphaCount, &key) != 0) {
        if (header.format.indexed) {
            // May be shorter than the palette; entries past its end are opaque.
            header.paletteAlphas.assign(alphas, alphas + alphaCount);
        } else if ((colourType & PNG_COLOR_MASK_COLOR) != 0) {
            header.transparentColour =
                Rgb{KeySample(key->red, bitDepth), KeySample(key->green, bitDepth), KeySample(key->blue, bitDepth)};
        } else {
            const uint8_t grey = KeySample(key->gray, bitDepth);
            header.transparentColour = Rgb{grey, grey, grey};
        }
    }

    if (header.format.indexed) {
        // Spreads 1, 2 and 4-bit indices to one per byte, so that samples holds exactly one byte
        // per pixel.
        png_set_packing(f.png);
    } else {
        png_set_strip_16(f.png);
        // A true-colour or grey tRNS names one transparent colour: as alpha, it goes the same way.
        if (png_get_valid(f.png, f.info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(f.png);
        if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
            png_set_expand_gray_1_2_4_to_8(f.png);
            png_set_gray_to_rgb(f.png);
        }
    }
    png_set_interlace_handling(f.png);
    // Must follow all the transformations: it makes the row size and channel count describe the
    // decoded rows. Ten 4-bit indices take 5 bytes in the file but 10 here, and ten RGB pixels
    // with a tRNS colour take 40.
    png_read_update_info(f.png, f.info);
    return true;
}

CliError Unreadable(const std::string& path, const PngFile& f) {
    return FileError(path, std::string("unreadable PNG (") + f.error.text + ")");
}

PngHeader OpenAndReadInfo(PngFile& f, const std::string& path) {
    Open(f, path);
    PngHeader header;
    if (!ReadInfo(f, header)) throw Unreadable(path, f);
    return header;
}

bool ReadRow(PngFile& f, png_bytep row) {
    if (setjmp(png_jmpbuf(f.png))) return false;
    png_read_row(f.png, row, nullptr);
    return true;
}

bool ReadImage(PngFile& f, png_bytepp rows) {
    if (setjmp(png_jmpbuf(f.png))) return false;
    png_read_image(f.png, rows);
    return true;
}

Palette PaletteOf(PngFile& f) {
    png_colorp colours = nullptr;
    int count = 0;
    Palette palette;
    // Without a PLTE chunk the palette comes back empty.
    if (png_get_PLTE(f.png, f.info, &colours, &count) == 0) return palette;
    for (int i = 0; i < count; ++i) palette.push_back(Rgb{colours[i].red, colours[i].green, colours[i].blue});
    return palette;
}

// Appends a decoded row of indices or colours. A pixel with alpha below one
// half is marked transparent (and black); the rest keep their colour.
void AppendRow(const uint8_t* row, size_t rowBytes, size_t channels, Picture& picture) {
    // One channel is an index and three are a colour; neither has alpha, so the row is copied as
    // it is and transparent is not touched.
    if (channels != 4) {
        picture.samples.insert(picture.samples.end(), row, row + rowBytes);
        return;
    }
    for (size_t i = 0; i + 3 < rowBytes; i += 4) {
        // Alpha 127 is transparent and 128 is opaque; partial alpha is not kept.
        const bool transparent = row[i + 3] < 128;
        for (size_t c = 0; c < 3; ++c) picture.samples.push_back(transparent ? 0 : row[i + c]);
        picture.transparent.push_back(transparent ? 1 : 0);
    }
}

// A non-interlaced picture is decoded row by row, so memory grows only with
// the rows the file really holds; an interlaced one needs every row at once.
void ReadSamples(PngFile& f, const std::string& path, const PngHeader& header, Picture& picture) {
    const size_t rowBytes = png_get_rowbytes(f.png, f.info);
    const size_t channels = png_get_channels(f.png, f.info);
    const size_t height = static_cast<size_t>(header.height);
    if (!header.interlaced) {
        std::vector<uint8_t> row(rowBytes);
        for (size_t y = 0; y < height; ++y) {
            if (!ReadRow(f, row.data())) throw Unreadable(path, f);
            AppendRow(row.data(), rowBytes, channels, picture);
        }
        return;
    }
    std::vector<uint8_t> whole(rowBytes * height);
    std::vector<png_bytep> rows(height);
    // The rows lie end to end in one block, which libpng fills over several passes.
    for (size_t y = 0; y < height; ++y) rows[y] = whole.data() + y * rowBytes;
    if (!ReadImage(f, rows.data())) throw Unreadable(path, f);
    if (channels != 4) {
        // With no alpha to split off, the block already has the layout of samples, so it is moved
        // and not copied.
        picture.samples = std::move(whole);
        return;
    }
    for (size_t y = 0; y < height; ++y) AppendRow(rows[y], rowBytes, channels, picture);
}

// Pixels whose palette entry has alpha below one half (by the tRNS chunk)
// are transparent.
void MarkTransparentEntries(const std::vector<uint8_t>& alphas, Picture& picture) {
    bool any = false;
    for (size_t i = 0; i < picture.samples.size(); ++i) {
        const uint8_t index = picture.samples[i];
        // With alphas {0, 255, 100}, pixels of index 0 and 2 are marked, while 1 and anything from
        // 3 up stay opaque.
        if (index < alphas.size() && alphas[index] < 128) {
            // Made at the first transparent pixel, so a picture without one keeps the list empty.
            // The samples keep their index, unlike in AppendRow, which blackens the colour.
            if (!any) picture.transparent.assign(picture.samples.size(), 0);
            any = true;
            picture.transparent[i] = 1;
        }
    }
}

void WarnOfIndicesBeyondThePalette(const std::string& path, const Picture& picture) {
    uint8_t largest = 0;
    for (const uint8_t index : picture.samples) largest = std::max(largest, index);
    // Indices count from 0: with 16 colours, 15 is within the palette and 16 brings the warning.
    if (largest < picture.palette.size()) return;
    WarnOnce("indices beyond the palette",
             path + ": pixels use colour index " + std::to_string(largest) + ", beyond its palette of " +
                 std::to_string(picture.palette.size()) + " colours; they show as black");
}

}  // namespace

PngHeader ReadPngHeader(const std::string& path) {
    PngFile f;
    // Stops before the pixels; PngFile's destructor closes everything on return or throw.
    return OpenAndReadInfo(f, path);
}

Picture ReadPng(const std::string& path) {
    PngFile f;
    const PngHeader header = OpenAndReadInfo(f, path);
    Picture picture;
    picture.width = header.width;
    picture.height = header.height;
    picture.format = header.format;
    picture.paletteAlphas = header.paletteAlphas;
    picture.transparentColour = header.transparentColour;
    // The palette was read with the header, so it can be taken before any row is decoded.
    if (header.format.indexed) picture.palette = PaletteOf(f);
    try {
        ReadSamples(f, path, header, picture);
    } catch (const std::bad_alloc&) {
        // Covers both the samples growing row by row and the single block of an interlaced
        // picture; a CliError from a damaged row passes through unchanged.
        throw FileError(path, std::to_string(header.width) + " x " + std::to_string(header.height) +
                                  " pixels do not fit in memory");
    }
    if (header.format.indexed) {
        MarkTransparentEntries(header.paletteAlphas, picture);
        WarnOfIndicesBeyondThePalette(path, picture);
    }
    return picture;
}

Palette ReadPngPalette(const std::string& path) {
    PngFile f;
    const PngHeader header = OpenAndReadInfo(f, path);
    // Tested by colour type, because a true-colour PNG may also carry a PLTE chunk, which is only
    // a suggestion there.
    if (!header.format.indexed) throw FileError(path, "not an indexed PNG, so it has no palette");
    return PaletteOf(f);
}

}  // namespace quorlan::cli
