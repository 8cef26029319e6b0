// Decoding a frame in the order the file stores its rows, several narrow
// rows to one decoder request so that a tall frame of few pixels a row does
// not pay a request per row.
#ifndef QUORLAN_GIFREAD_ROWDECODER_H
#define QUORLAN_GIFREAD_ROWDECODER_H

#include <stdint.h>

#include "gifread/InterlacePasses.h"
#include "gifread/LzwDecoder.h"

namespace quorlan {

// The most pixels a request of several rows asks for.
constexpr int32_t kRowBatchPixels = 4096;

// The rows one request decodes in a frame width pixels wide: as many as
// kRowBatchPixels holds when that is two or more, else one.
constexpr int32_t RowsPerRequest(int32_t width) {
    return width == 0 ? kRowBatchPixels : width <= kRowBatchPixels / 2 ? kRowBatchPixels / width : 1;
}

// Decodes the decoder's next rows rows of width pixels into indexRows, one
// after another, and returns how many of them are whole: rows, or the rows
// before the first one the data cannot supply whole (an end code before its
// last pixel among them), wherever in the frame that happens.
int32_t DecodeRows(LzwDecoder& decoder, int32_t width, int32_t rows, uint8_t* indexRows);

// Where a frame stands in the file's order of its rows: the top-down row
// that comes next, in interlace pass pass of an interlaced frame.
struct RowOrder {
    int32_t height;
    bool interlaced;
    int32_t row;
    int32_t pass;
};

// Moves row on to the next row in the file's order (the pass order of an
// interlaced frame). A pass without a row inside the frame is passed over;
// the last pass only runs on.
inline void MoveToNextRow(RowOrder& order) {
    if (!order.interlaced) {
        ++order.row;
        return;
    }
    order.row += kInterlacePasses[order.pass].step;
    while (order.row >= order.height && order.pass < kInterlacePassCount - 1) {
        ++order.pass;
        order.row = kInterlacePasses[order.pass].firstRow;
    }
}

}  // namespace quorlan

#endif
