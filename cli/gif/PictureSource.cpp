/*
 * Answers the library's calls for size, type, palette and rows from a picture held by reference.
 * Samples are kept one index per byte, or three colour bytes, and are packed row by row only when
 * asked for.
 */
#include "cli/gif/PictureSource.h"

#include <cstring>

namespace quorlan::cli {

int32_t PictureSource::GetSize(int32_t, int32_t, int32_t* width, int32_t* height) {
    *width = picture_.width;
    *height = picture_.height;
    return 1;
}

int32_t PictureSource::GetType(int32_t, int32_t, int32_t* type) {
    *type = picture_.format.ImageType();
    return 1;
}

int32_t PictureSource::GetPalette(int32_t, int32_t, uint8_t* entries) {
    // The whole 1024-byte table is copied even for a short palette, so the buffer must have room
    // for it.
    const HostPalette host = ToHostPalette(picture_.palette);
    std::memcpy(entries, host.data(), host.size());
    return 1;
}

int32_t PictureSource::GetRow(int32_t, int32_t, int32_t row, uint8_t* buffer) {
    if (row < 0 || row >= picture_.height) return 0;
    const size_t width = static_cast<size_t>(picture_.width);
    // Row numbers count from the bottom; the picture keeps the top row first.
    const size_t fromTop = static_cast<size_t>(picture_.height - 1 - row);
    const uint8_t* samples = picture_.samples.data() + fromTop * width * picture_.BytesPerPixel();
    switch (picture_.format.ImageType()) {
    case kImageTwoColours:
        // The loop only sets bits with OR, so the packed bytes must start at zero.
        std::memset(buffer, 0, (width + 7) / 8);
        // The leftmost pixel takes the highest bit: x = 10 lands in bit 5 of byte 1.
        for (size_t x = 0; x < width; ++x) buffer[x / 8] |= static_cast<uint8_t>((samples[x] & 0x01) << (7 - x % 8));
        break;
    case kImageSixteenColours:
        std::memset(buffer, 0, (width + 1) / 2);
        for (size_t x = 0; x < width; ++x) {
            buffer[x / 2] |= static_cast<uint8_t>((samples[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
        }
        break;
    default:
        std::memcpy(buffer, samples, width * picture_.BytesPerPixel());
        break;
    }
    return 1;
}

}  // namespace quorlan::cli
