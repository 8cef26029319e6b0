// The LZW encoder of one frame: variable-width codes, least significant bit
// first, cut into data sub-blocks of at most 255 bytes, then the block
// terminator and the trailer.
#ifndef QUORLAN_GIFWRITE_LZWENCODER_H
#define QUORLAN_GIFWRITE_LZWENCODER_H

#include <stdint.h>

#include "context/Result.h"
#include "gifwrite/LzwDirectDictionary.h"
#include "gifwrite/LzwHashDictionary.h"
#include "gifwrite/LzwPairSteps.h"
#include "gifwrite/LzwRuns.h"
#include "platform/FileCalls.h"

namespace quorlan {

// One record per frame, taken from the heap by the frame writer; StartImageData
// sets every field it reads, so the record needs no zero fill.
struct LzwEncoder {
    HFILE file;
    int32_t minCodeSize;  // 2, 4 or 8
    int32_t clearCode;    // 1 << minCodeSize
    int32_t endCode;      // clearCode + 1
    int32_t nextCode;     // code the next new string receives, at most 4094
    int32_t codeWidth;    // minCodeSize + 1 up to 12
    int32_t codeLimit;    // 1 << codeWidth
    int32_t prefix;       // code of the string matched so far; 4097 before the first index
    int32_t bitCount;     // pending bits in bitBuffer, 0 to 7 between codes
    uint32_t bitBuffer;   // bit 0 goes out next
    uint8_t block[256];   // block[0] is the sub-block's count, then its data
    union {
        // 8-bit codes: the hash table and the runs.
        struct {
            LzwHashDictionary hashed;
            LzwRuns runs;
        };
        // 2- and 4-bit codes, and with 2-bit ones the four-index steps.
        struct {
            LzwDirectDictionary direct;
            LzwPairSteps pairs;
        };
    };
};

// Sets up the code space and emits the leading clear code; writes nothing yet.
void StartImageData(LzwEncoder& encoder, HFILE file, int32_t minCodeSize);
// Codes count indices, each below clearCode; strings run on across rows.
// kReadWriteCannotWrite, with the file call's error, on a short write.
Result EncodeRow(LzwEncoder& encoder, const uint8_t* indices, int32_t count);
// Emits the string in progress and the end code, then writes the last
// sub-block, the block terminator and the trailer. kReadWriteCannotWrite,
// with the file call's error, on a short write.
Result FinishImageData(LzwEncoder& encoder);

}  // namespace quorlan

#endif
