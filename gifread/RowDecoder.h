// Decoding a frame row by row in the order the file stores its rows.
#ifndef QUORLAN_GIFREAD_ROWDECODER_H
#define QUORLAN_GIFREAD_ROWDECODER_H

#include <stdint.h>

#include "gifread/LzwDecoder.h"

namespace quorlan {

// Decodes the decoder's next width pixels into indexRow, the row currentRow
// names, then moves currentRow on to the next row in the file's order (the
// pass order of an interlaced frame). 1, or 0 once every row is done or when
// the data cannot supply the whole row (an end code before its last pixel
// among them), wherever in the frame that happens.
int32_t DecodeNextRow(LzwDecoder& decoder, uint8_t* indexRow);

}  // namespace quorlan

#endif
