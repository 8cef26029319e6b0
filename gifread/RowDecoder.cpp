/*
 * Turns the decoder's pixel count into whole rows.
 */
#include "gifread/RowDecoder.h"

namespace quorlan {

int32_t DecodeRows(LzwDecoder& decoder, int32_t width, int32_t rows, uint8_t* indexRows) {
    // Keeps the division below from zero.
    if (width == 0) return rows;
    return DecodeAvailablePixels(indexRows, rows * width, decoder) / width;
}

}  // namespace quorlan
