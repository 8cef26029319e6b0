// One request to the LZW decoder as the frame reader makes it, through
// DecodeAvailablePixels, told apart by how it ended: 1 when all its pixels
// were written or an end code came first, 0 when the input ended early or a
// code named no string. The decoder's endCodeCutShort stays as the request
// leaves it.
#ifndef QUORLAN_TESTS_GIFREAD_LZWREQUEST_H
#define QUORLAN_TESTS_GIFREAD_LZWREQUEST_H

#include <cstdint>

#include "gifread/LzwDecoder.h"

namespace quorlan::testing {

inline int32_t DecodeRequest(uint8_t* destination, int32_t count, LzwDecoder& decoder) {
    // The flag stays set once an end code came, so it is cleared to see
    // whether this request met one, and set again if an earlier one did.
    const bool cutShortBefore = decoder.endCodeCutShort;
    decoder.endCodeCutShort = false;
    const int32_t written = DecodeAvailablePixels(destination, count, decoder);
    const bool endCode = decoder.endCodeCutShort;
    decoder.endCodeCutShort = cutShortBefore || endCode;
    return written == count || endCode ? 1 : 0;
}

}  // namespace quorlan::testing

#endif
