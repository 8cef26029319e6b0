#include "gifread/RowDecoder.h"

#include "gifread/InterlacePasses.h"

namespace quorlan {

int32_t DecodeNextRow(LzwDecoder& decoder, uint8_t* indexRow) {
    if (decoder.currentRow >= decoder.height) return 0;
    // A row an end code cuts short is not whole: the frame ends before it.
    if (!DecodePixels(indexRow, decoder.width, decoder) || decoder.endCodeCutShort) return 0;
    if (!decoder.interlaced) {
        ++decoder.currentRow;
        return 1;
    }
    decoder.currentRow += kInterlacePasses[decoder.pass].step;
    // A pass without a row inside the frame is passed over; the last pass
    // only runs on.
    while (decoder.currentRow >= decoder.height && decoder.pass < kInterlacePassCount - 1) {
        ++decoder.pass;
        decoder.currentRow = kInterlacePasses[decoder.pass].firstRow;
    }
    return 1;
}

}  // namespace quorlan
