#include "gifread/LzwDecoder.h"

#include <algorithm>

namespace quorlan {
namespace {

constexpr int32_t kLargestCode = 4095;
constexpr int32_t kWidestCode = 12;
constexpr int32_t kLargestMinCodeSize = 8;
// A string of a table built one entry per code is at most this many links
// long; a longer walk means the table is not one.
constexpr int32_t kLongestWalk = 4093;
// From here on the entry a code would define lies past every code, so the
// counter stops rising rather than run on towards overflow.
constexpr int32_t kCodeCounterCeiling = kLargestCode + 3;

// The state after a clear code: no strings, the narrowest codes.
void ResetCodeSpace(LzwDecoder& decoder) {
    std::fill(decoder.prefixTable, decoder.prefixTable + kDecoderTableEntries, kNoCode);
    decoder.codeCounter = decoder.endCode + 1;
    decoder.codeWidth = decoder.minCodeSize + 1;
    decoder.codeLimit = 1 << decoder.codeWidth;
    decoder.previousCode = kNoCode;
}

// The next byte of the file, refilling inputBuffer a block at a time; false
// at the end of the file or on a read error.
bool TakeInputByte(LzwDecoder& decoder, uint8_t& byte) {
    if (decoder.inputPos >= decoder.inputSize) {
        decoder.inputPos = 0;
        decoder.inputSize = _lread(decoder.file, decoder.inputBuffer, kDecoderInputBytes);
        if (decoder.inputSize <= 0) return false;
    }
    byte = decoder.inputBuffer[decoder.inputPos++];
    return true;
}

// Two data bytes of the current sub-block already in inputBuffer make any
// code whole, so they are taken at once; otherwise byte by byte, each sub-block
// length and refill as it comes.
bool FillBits(LzwDecoder& decoder) {
    if (decoder.blockBytesLeft >= 2 && decoder.inputSize - decoder.inputPos >= 2) {
        const uint8_t* bytes = decoder.inputBuffer + decoder.inputPos;
        decoder.bitBuffer |= (static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8)
                             << decoder.bitCount;
        decoder.bitCount += 16;
        decoder.inputPos += 2;
        decoder.blockBytesLeft -= 2;
        return true;
    }
    while (decoder.bitCount < decoder.codeWidth) {
        uint8_t byte = 0;
        if (decoder.blockBytesLeft == 0) {
            if (!TakeInputByte(decoder, byte)) return false;
            decoder.blockBytesLeft = byte;
            if (byte == 0) return false;  // the block terminator, with the code incomplete
        }
        if (!TakeInputByte(decoder, byte)) return false;
        --decoder.blockBytesLeft;
        decoder.bitBuffer |= static_cast<uint32_t>(byte) << decoder.bitCount;
        decoder.bitCount += 8;
    }
    return true;
}

// The next code, 0 to 4095, or -1 when the input cannot supply one. Every
// code read counts, and the width grows once the entry the next code may
// name no longer fits.
int32_t ReadCode(LzwDecoder& decoder) {
    if (decoder.bitCount < decoder.codeWidth && !FillBits(decoder)) return -1;
    const int32_t code = static_cast<int32_t>(decoder.bitBuffer & ((1u << decoder.codeWidth) - 1));
    decoder.bitBuffer >>= decoder.codeWidth;
    decoder.bitCount -= decoder.codeWidth;
    if (decoder.codeCounter < kCodeCounterCeiling) ++decoder.codeCounter;
    if (decoder.codeCounter > decoder.codeLimit && decoder.codeWidth < kWidestCode) {
        decoder.codeLimit <<= 1;
        ++decoder.codeWidth;
    }
    return code;
}

// The first pixel of a defined code's string. Every defined entry links to a
// smaller code, and kNoCode ends the walk, so it always stops.
uint8_t FirstPixel(int32_t code, const LzwDecoder& decoder) {
    while (code > decoder.clearCode && code <= kLargestCode) code = decoder.prefixTable[code];
    return static_cast<uint8_t>(code);
}

// Puts the string of a code above endCode on pendingStack, its first pixel on
// top, and returns its length; 0 when the code names no string. The stack is
// empty on entry and holds at most one pixel, the walk and the first pixel
// afterwards: kDecoderPendingBytes.
int32_t StackString(LzwDecoder& decoder, int32_t code) {
    uint8_t* const stack = decoder.pendingStack;
    int32_t top = 0;
    int32_t link = code;
    if (decoder.prefixTable[code] == kNoCode) {
        // Only the entry this very code defines may be named before it is
        // defined: the previous string followed by its own first pixel.
        if (code != decoder.codeCounter - 2 || decoder.previousCode == kNoCode) return 0;
        const uint8_t first = FirstPixel(decoder.previousCode, decoder);
        stack[top++] = first;
        decoder.suffixTable[code] = first;
        link = decoder.previousCode;
    }
    const int32_t clearCode = decoder.clearCode;
    const int32_t walkEnd = top + kLongestWalk;
    while (link > clearCode && link <= kLargestCode) {
        if (top == walkEnd) return 0;
        stack[top++] = decoder.suffixTable[link];
        link = decoder.prefixTable[link];
    }
    if (link > kLargestCode) return 0;
    stack[top++] = static_cast<uint8_t>(link);
    return top;
}

// Defines the entry the code just read stands for: the previous string
// followed by the first pixel of this code's string. Definitions past
// entry 4095 could never be named and are dropped.
void DefineEntry(LzwDecoder& decoder, int32_t code, uint8_t firstPixel) {
    const int32_t entry = decoder.codeCounter - 2;
    if (decoder.previousCode != kNoCode && entry <= kLargestCode) {
        decoder.prefixTable[entry] = static_cast<uint16_t>(decoder.previousCode);
        decoder.suffixTable[entry] = firstPixel;
    }
    decoder.previousCode = code;
}

}  // namespace

int32_t StartDecoding(LzwDecoder& decoder) {
    uint8_t minCodeSize = 0;
    if (_lread(decoder.file, &minCodeSize, 1) != 1) return 0;
    if (minCodeSize == 0 || minCodeSize > kLargestMinCodeSize) return 0;
    decoder.minCodeSize = minCodeSize;
    decoder.clearCode = 1 << minCodeSize;
    decoder.endCode = decoder.clearCode + 1;
    ResetCodeSpace(decoder);
    decoder.pendingCount = 0;
    decoder.bitCount = 0;
    decoder.bitBuffer = 0;
    decoder.inputPos = 0;
    decoder.inputSize = 0;
    decoder.blockBytesLeft = 0;
    return 1;
}

int32_t DecodePixels(uint8_t* destination, int32_t count, LzwDecoder& decoder) {
    uint8_t* out = destination;
    // What the last string left over comes first.
    int32_t pending = decoder.pendingCount;
    for (; pending > 0 && count > 0; --count) *out++ = decoder.pendingStack[--pending];
    decoder.pendingCount = pending;

    while (count > 0) {
        const int32_t code = ReadCode(decoder);
        if (code < 0) return 0;
        if (code == decoder.endCode) return 1;
        if (code == decoder.clearCode) {
            ResetCodeSpace(decoder);
            continue;
        }
        uint8_t firstPixel = 0;
        if (code < decoder.clearCode) {
            firstPixel = static_cast<uint8_t>(code);
            *out++ = firstPixel;
            --count;
        } else {
            const int32_t length = StackString(decoder, code);
            if (length == 0) return 0;
            firstPixel = decoder.pendingStack[length - 1];
            // The whole string when it fits the request, else as much as does.
            const int32_t delivered = std::min(length, count);
            const uint8_t* top = decoder.pendingStack + length;
            for (int32_t i = 0; i < delivered; ++i) out[i] = *--top;
            out += delivered;
            count -= delivered;
            decoder.pendingCount = length - delivered;
        }
        DefineEntry(decoder, code, firstPixel);
    }
    return 1;
}

}  // namespace quorlan
