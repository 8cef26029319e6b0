// Decoding a frame row by row in the order the file stores its rows.
#ifndef QUORLAN_GIFREAD_ROWDECODER_H
#define QUORLAN_GIFREAD_ROWDECODER_H

#include <stdint.h>

#include "gifread/LzwDecoder.h"

namespace quorlan {

// Decodes the decoder's next width pixels into indexRow. An interlaced frame
// then moves currentRow on to the next row of its pass order and fails once
// every row is done; for a frame that is not interlaced the caller advances
// currentRow. 1, or 0 when the data cannot supply the row.
int32_t DecodeNextRow(LzwDecoder& decoder, uint8_t* indexRow);

}  // namespace quorlan

#endif
