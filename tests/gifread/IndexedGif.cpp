/*
 * Assembles a one-frame GIF in memory: the builder lays down the screen, tables and descriptor,
 * then PackCodes and FrameSubBlocks turn the indices into image data. ImageDataOffset repeats that
 * layout as plain arithmetic, so the two must change together.
 */
#include "tests/gifread/IndexedGif.h"

#include <algorithm>

#include "tests/gifread/LzwStreams.h"
#include "tests/support/GifBuilder.h"

namespace quorlan::testing {

Bytes IndexedGif(int32_t width, const Rows& rows, bool interlaced, int32_t colourBits, bool localTable) {
    const int32_t height = static_cast<int32_t>(rows.size());
    const uint8_t tableField = static_cast<uint8_t>(0x80 | (colourBits - 1));
    const int32_t entries = 1 << colourBits;
    GifBuilder gif;
    gif.header()
        .screen(static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                static_cast<uint8_t>(tableField | (colourBits - 1) << 4))
        .table(entries)
        .descriptor(0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                    static_cast<uint8_t>((interlaced ? 0x40 : 0) | (localTable ? tableField : 0)));

    const int32_t minCodeSize = std::max(2, colourBits);
    const int32_t clearCode = 1 << minCodeSize;
    Codes codes = {clearCode};
    // Just the first width indices of a row are coded, so no row may be shorter than width.
    for (const Bytes& row : rows) codes.insert(codes.end(), row.begin(), row.begin() + width);
    codes.push_back(clearCode + 1);
    return gif.raw(FrameSubBlocks(PackCodes(minCodeSize, codes), {255})).trailer().bytes();
}

size_t ImageDataOffset(int32_t colourBits, bool localTable) {
    const size_t table = size_t{3} << colourBits;
    // With 2 colour bits the table takes 12 bytes, giving 35, or 47 with a local table.
    return 13 + table + 10 + (localTable ? table : 0);
}

}  // namespace quorlan::testing
