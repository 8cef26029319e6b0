// The LZW decoder of one frame: reads the image data from the open file in
// blocks, undoes the sub-block framing, assembles codes least significant bit
// first and expands them into colour indices, one byte per pixel, handed out
// in requests of any number of pixels.
#ifndef QUORLAN_GIFREAD_LZWDECODER_H
#define QUORLAN_GIFREAD_LZWDECODER_H

#include <stdint.h>

#include "context/Result.h"
#include "platform/FileCalls.h"

namespace quorlan {

enum : int32_t {
    kDecoderInputBytes = 8192,    // one file read
    kDecoderPendingBytes = 4095,  // the longest string a code can name
    kDecoderTableEntries = 4097,  // entries 0 to 4096; codes name 0 to 4095
    kStringChunkBytes = 8,        // a string is written eight pixels to a store
};

// Stands in previousCode for no code and in chunkPrefix for no chunk.
constexpr uint16_t kNoCode = 4098;

// A string cut into chunks of kStringChunkBytes from its start: lastChunk
// holds the last chunk, its pixels in the highest bytes (the last pixel in
// the highest, the bytes below the chunk 0), chunkPrefix the code whose
// string is the rest, or kNoCode. A whole chunk holds its pixels from the
// lowest byte up. One record, so the decoding of a code reads one cache line
// of the table.
struct StringEntry {
    uint64_t lastChunk;
    uint16_t chunkPrefix;
    uint16_t length;
    uint8_t firstPixel;
};

// One record per frame being read, taken from the heap by the frame reader.
struct LzwDecoder {
    HFILE file;               // the caller's; never closed here
    int32_t inputPos;         // next byte of inputBuffer
    int32_t inputSize;        // bytes the last file read returned
    uint16_t blockBytesLeft;  // data bytes left in this sub-block; 0: a length byte comes next
    int32_t minCodeSize;      // 1 to 8
    int32_t clearCode;        // 1 << minCodeSize
    int32_t endCode;          // clearCode + 1
    int32_t codeCounter;      // raised by every code read; the entry it defines is codeCounter - 2
    int32_t codeWidth;        // minCodeSize + 1 up to 12
    int32_t codeLimit;        // 1 << codeWidth
    int32_t previousCode;     // last code since the last clear, or kNoCode
    int32_t pendingCount;     // pixels waiting in pendingStack
    int32_t bitCount;         // valid bits in bitBuffer
    uint64_t bitBuffer;       // oldest bit in bit 0
    bool endCodeCutShort;     // an end code came before a request's last pixel
    uint8_t inputBuffer[kDecoderInputBytes];
    // A string longer than the request still needs lies in order at the end
    // of pendingStack, so the pixels waiting are its last pendingCount bytes.
    // A string's first store may reach kStringChunkBytes - 1 bytes in front
    // of it, which the array leaves room for.
    uint8_t pendingStack[kDecoderPendingBytes + kStringChunkBytes - 1];
    // For each code below clearCode and each defined entry, its string as
    // stringTable holds it (see StringEntry).
    StringEntry stringTable[kDecoderTableEntries];
};

// Reads the minimum code size byte (1 to 8) at the file position and sets up
// an empty string table. The caller has set file. Done; damaged, at a place
// the caller gives, when the byte is out of range; or how the file ended or
// failed first (gifread/FileBytes.h).
Result StartDecoding(LzwDecoder& decoder);

// Writes up to the next count pixels to destination and returns how many it
// wrote in order from there: count, or fewer when an end code comes first
// (endCodeCutShort is then set from then on) or on input that ends early or
// a code that names no string; the rest of the request stays as it was.
// Strings run on across requests, and codes after an end code decode on.
int32_t DecodeAvailablePixels(uint8_t* destination, int32_t count, LzwDecoder& decoder);

}  // namespace quorlan

#endif
