/*
 * Writes test JPEGs through libjpeg's compressor, either from a caller's samples and recipe or as
 * a small grey image split into a chosen number of scans. Both ways end in one routine that sets
 * the colours, the defaults, the overrides and then the scan script, in that order, before it
 * feeds the rows. The defaults depend on the input colours and would undo overrides made earlier.
 * Samples are packed rows from the top, without padding.
 */
#include "tests/cli/support/JpegFiles.h"

#include <gtest/gtest.h>

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace quorlan::testing {
namespace {

// The most low bits that libjpeg lets a first AC scan leave to later scans,
// each of which refines one bit.
constexpr int kMaxSuccessiveBits = 10;

void SetColours(jpeg_compress_struct& jpeg, const JpegRecipe& recipe) {
    switch (recipe.colours) {
        case JpegColours::Grey:
            jpeg.input_components = 1;
            jpeg.in_color_space = JCS_GRAYSCALE;
            break;
        case JpegColours::Colour:
            jpeg.input_components = 3;
            jpeg.in_color_space = JCS_RGB;
            break;
        case JpegColours::Cmyk:
            jpeg.input_components = 4;
            jpeg.in_color_space = JCS_CMYK;
            break;
    }
}

// The compressor reads the script as it writes, so the caller keeps it until then.
std::vector<jpeg_scan_info> ScanScript(int scans) {
    std::vector<jpeg_scan_info> script;
    // The DC scan comes first, at full precision; progressive JPEG allows no AC scan of a
    // component before it. It is added whatever the count asked for.
    script.push_back(jpeg_scan_info{1, {0}, 0, 0, 0, 0});
    // Each of the 63 AC coefficients can take 11 scans, one first scan and 10 refinements, so the
    // script ends at 1 + 63 * 11 = 694. For 13 scans it holds DC, all 11 of coefficient 1 and the
    // first of coefficient 2.
    for (int k = 1; k <= 63 && static_cast<int>(script.size()) < scans; ++k) {
        script.push_back(jpeg_scan_info{1, {0}, k, k, 0, kMaxSuccessiveBits});
        for (int bit = kMaxSuccessiveBits; bit > 0 && static_cast<int>(script.size()) < scans; --bit) {
            script.push_back(jpeg_scan_info{1, {0}, k, k, bit, bit - 1});
        }
    }
    return script;
}

void Compress(const std::string& path, uint32_t width, uint32_t height, const JpegRecipe& recipe,
              const std::vector<uint8_t>& samples, const std::vector<jpeg_scan_info>* script) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before the compressor is created, since creation itself
    // can report an error.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, file);
    jpeg.image_width = width;
    jpeg.image_height = height;
    SetColours(jpeg, recipe);
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, recipe.quality, TRUE);
    // For RGB input the defaults halve the colour resolution both ways; factors of 1 for all three
    // components keep it full.
    if (recipe.colours == JpegColours::Colour && !recipe.subsampled) {
        for (int c = 0; c < 3; ++c) jpeg.comp_info[c].h_samp_factor = jpeg.comp_info[c].v_samp_factor = 1;
    }
    if (recipe.progressive) jpeg_simple_progression(&jpeg);
    // libjpeg sees from the script itself that the file is progressive, so the recipe's flag need
    // not be set for it.
    if (script != nullptr) {
        jpeg.scan_info = script->data();
        jpeg.num_scans = static_cast<int>(script->size());
    }
    jpeg_start_compress(&jpeg, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(jpeg.input_components);
    while (jpeg.next_scanline < height) {
        // libjpeg's row type is not const, though the compressor just reads the row. next_scanline
        // advances with each row written, which moves the pointer and ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + jpeg.next_scanline * rowBytes);
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    // With several scans, much of the output is written here, so the script and the file must last
    // until this returns.
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::fclose(file);
}

}  // namespace

void WriteJpeg(const std::string& path, uint32_t width, uint32_t height, const JpegRecipe& recipe,
               const std::vector<uint8_t>& samples) {
    Compress(path, width, height, recipe, samples, nullptr);
}

void WriteJpegOfScans(const std::string& path, int scans) {
    const uint32_t side = 16;
    std::vector<uint8_t> grey;
    for (uint32_t i = 0; i < side * side; ++i) grey.push_back(static_cast<uint8_t>(i * 7 % 256));
    const std::vector<jpeg_scan_info> script = ScanScript(scans);
    // A count above 694 or below 1 stops here, before a file is written.
    ASSERT_EQ(static_cast<int>(script.size()), scans) << "a greyscale script holds at most 694 scans";
    JpegRecipe recipe;
    recipe.colours = JpegColours::Grey;
    Compress(path, side, side, recipe, grey, &script);
}

std::vector<uint8_t> SmoothRgb(uint32_t width, uint32_t height, int shift) {
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Red stays within 40 to 219, green within 60 to 179 and blue within 121 to 200, clear
            // of the ends where decoding would clip. A shift above 20 can make red wrap, which
            // puts a sharp edge in the pattern.
            rgb.push_back(static_cast<uint8_t>(40 + (x * 160 / width + static_cast<uint32_t>(shift)) % 180));
            rgb.push_back(static_cast<uint8_t>(60 + y * 120 / height));
            rgb.push_back(static_cast<uint8_t>(200 - (x + y) * 80 / (width + height)));
        }
    }
    return rgb;
}

}  // namespace quorlan::testing
