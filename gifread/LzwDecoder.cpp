#include "gifread/LzwDecoder.h"

#include <string.h>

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

// Copies pixels in order; the short runs most strings make go byte by byte
// rather than through a call.
void CopyPixels(uint8_t* to, const uint8_t* from, int32_t count) {
    if (count > 16) {
        memcpy(to, from, static_cast<size_t>(count));
        return;
    }
    for (int32_t i = 0; i < count; ++i) to[i] = from[i];
}

// The fields that change with every code, held in locals while a request is
// decoded (the compiler keeps them in registers, which it cannot do for the
// record's fields once pixels are written through a byte pointer) and
// written back to the record when the request returns.
struct CodeStream {
    int32_t inputPos;
    int32_t inputSize;
    int32_t blockBytesLeft;
    int32_t codeCounter;
    int32_t codeWidth;
    int32_t codeLimit;
    int32_t previousCode;
    int32_t bitCount;
    uint32_t bitBuffer;
    // The first pixel of previousCode's string once this request has met
    // it, else -1; a code that names the entry it defines needs it.
    int32_t previousFirstPixel;
};

CodeStream Load(const LzwDecoder& decoder) {
    return {decoder.inputPos,  decoder.inputSize,    decoder.blockBytesLeft, decoder.codeCounter, decoder.codeWidth,
            decoder.codeLimit, decoder.previousCode, decoder.bitCount,       decoder.bitBuffer,   -1};
}

void Store(const CodeStream& stream, LzwDecoder& decoder) {
    decoder.inputPos = stream.inputPos;
    decoder.inputSize = stream.inputSize;
    decoder.blockBytesLeft = static_cast<uint16_t>(stream.blockBytesLeft);
    decoder.codeCounter = stream.codeCounter;
    decoder.codeWidth = stream.codeWidth;
    decoder.codeLimit = stream.codeLimit;
    decoder.previousCode = stream.previousCode;
    decoder.bitCount = stream.bitCount;
    decoder.bitBuffer = stream.bitBuffer;
}

// The state after a clear code: no strings, the narrowest codes.
void ResetCodes(const LzwDecoder& decoder, CodeStream& stream) {
    stream.codeCounter = decoder.endCode + 1;
    stream.codeWidth = decoder.minCodeSize + 1;
    stream.codeLimit = 1 << stream.codeWidth;
    stream.previousCode = kNoCode;
}

// A clear code. Entries are defined in order from endCode + 1 and never
// beyond codeCounter - 2, so undefining those leaves all of prefixTable
// kNoCode again, as the table stood at the start.
void ClearCodeSpace(LzwDecoder& decoder, CodeStream& stream) {
    uint16_t* const first = decoder.prefixTable + decoder.endCode + 1;
    uint16_t* const last = decoder.prefixTable + std::min(stream.codeCounter - 2, kDecoderTableEntries - 1);
    if (first <= last) std::fill(first, last + 1, kNoCode);
    ResetCodes(decoder, stream);
}

// The next byte of the file, refilling inputBuffer a block at a time; false
// at the end of the file or on a read error.
bool TakeInputByte(LzwDecoder& decoder, CodeStream& stream, uint8_t& byte) {
    if (stream.inputPos >= stream.inputSize) {
        stream.inputPos = 0;
        stream.inputSize = _lread(decoder.file, decoder.inputBuffer, kDecoderInputBytes);
        if (stream.inputSize <= 0) return false;
    }
    byte = decoder.inputBuffer[stream.inputPos++];
    return true;
}

// Two data bytes of the current sub-block already in inputBuffer make any
// code whole, so they are taken at once; otherwise byte by byte, each sub-block
// length and refill as it comes.
bool FillBits(LzwDecoder& decoder, CodeStream& stream) {
    if (stream.blockBytesLeft >= 2 && stream.inputSize - stream.inputPos >= 2) {
        const uint8_t* bytes = decoder.inputBuffer + stream.inputPos;
        stream.bitBuffer |= (static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8)
                            << stream.bitCount;
        stream.bitCount += 16;
        stream.inputPos += 2;
        stream.blockBytesLeft -= 2;
        return true;
    }
    while (stream.bitCount < stream.codeWidth) {
        uint8_t byte = 0;
        if (stream.blockBytesLeft == 0) {
            if (!TakeInputByte(decoder, stream, byte)) return false;
            stream.blockBytesLeft = byte;
            if (byte == 0) return false;  // the block terminator, with the code incomplete
        }
        if (!TakeInputByte(decoder, stream, byte)) return false;
        --stream.blockBytesLeft;
        stream.bitBuffer |= static_cast<uint32_t>(byte) << stream.bitCount;
        stream.bitCount += 8;
    }
    return true;
}

// The next code, 0 to 4095, or -1 when the input cannot supply one. Every
// code read counts, and the width grows once the entry the next code may
// name no longer fits.
int32_t ReadCode(LzwDecoder& decoder, CodeStream& stream) {
    if (stream.bitCount < stream.codeWidth && !FillBits(decoder, stream)) return -1;
    const int32_t code = static_cast<int32_t>(stream.bitBuffer & ((1u << stream.codeWidth) - 1));
    stream.bitBuffer >>= stream.codeWidth;
    stream.bitCount -= stream.codeWidth;
    if (stream.codeCounter < kCodeCounterCeiling) ++stream.codeCounter;
    if (stream.codeCounter > stream.codeLimit && stream.codeWidth < kWidestCode) {
        stream.codeLimit <<= 1;
        ++stream.codeWidth;
    }
    return code;
}

// The first pixel of a defined code's string. Every defined entry links to a
// smaller code, and kNoCode ends the walk, so it always stops.
uint8_t FirstPixel(int32_t code, const LzwDecoder& decoder) {
    while (code > decoder.clearCode && code <= kLargestCode) code = decoder.prefixTable[code];
    return static_cast<uint8_t>(code);
}

// Puts the string of a code above endCode on pendingStack, its last pixel at
// the bottom, and returns where its first pixel lies; null when the code names
// no string. The stack is empty on entry and holds at most one pixel, the walk
// and the first pixel afterwards: kDecoderPendingBytes.
const uint8_t* StackString(LzwDecoder& decoder, const CodeStream& stream, int32_t code) {
    uint8_t* top = decoder.pendingStack + kDecoderPendingBytes;
    int32_t link = code;
    if (decoder.prefixTable[code] == kNoCode) {
        // Only the entry this very code defines may be named before it is
        // defined: the previous string followed by its own first pixel.
        if (code != stream.codeCounter - 2 || stream.previousCode == kNoCode) return nullptr;
        const uint8_t first = stream.previousFirstPixel >= 0 ? static_cast<uint8_t>(stream.previousFirstPixel)
                                                             : FirstPixel(stream.previousCode, decoder);
        *--top = first;
        decoder.suffixTable[code] = first;
        link = stream.previousCode;
    }
    const int32_t clearCode = decoder.clearCode;
    const uint8_t* const walkEnd = top - kLongestWalk;
    while (link > clearCode && link <= kLargestCode) {
        if (top == walkEnd) return nullptr;
        *--top = decoder.suffixTable[link];
        link = decoder.prefixTable[link];
    }
    if (link > kLargestCode) return nullptr;
    *--top = static_cast<uint8_t>(link);
    return top;
}

// Defines the entry the code just read stands for: the previous string
// followed by the first pixel of this code's string. Definitions past
// entry 4095 could never be named and are dropped.
void DefineEntry(LzwDecoder& decoder, CodeStream& stream, int32_t code, uint8_t firstPixel) {
    const int32_t entry = stream.codeCounter - 2;
    if (stream.previousCode != kNoCode && entry <= kLargestCode) {
        decoder.prefixTable[entry] = static_cast<uint16_t>(stream.previousCode);
        decoder.suffixTable[entry] = firstPixel;
    }
    stream.previousCode = code;
}

// Decodes codes into out until count pixels are written; 1, or 0 on a
// failure.
int32_t DecodeCodes(uint8_t* out, int32_t count, LzwDecoder& decoder, CodeStream& stream) {
    const int32_t clearCode = decoder.clearCode;
    const int32_t endCode = decoder.endCode;
    while (count > 0) {
        const int32_t code = ReadCode(decoder, stream);
        if (code < 0) return 0;
        if (code == endCode) return 1;
        if (code == clearCode) {
            ClearCodeSpace(decoder, stream);
            continue;
        }
        uint8_t firstPixel = 0;
        if (code < clearCode) {
            firstPixel = static_cast<uint8_t>(code);
            *out++ = firstPixel;
            --count;
        } else {
            const uint8_t* first = StackString(decoder, stream, code);
            if (first == nullptr) return 0;
            firstPixel = *first;
            // The whole string when it fits the request, else as much as does.
            const int32_t length = static_cast<int32_t>(decoder.pendingStack + kDecoderPendingBytes - first);
            const int32_t delivered = std::min(length, count);
            CopyPixels(out, first, delivered);
            out += delivered;
            count -= delivered;
            decoder.pendingCount = length - delivered;
        }
        DefineEntry(decoder, stream, code, firstPixel);
        stream.previousFirstPixel = firstPixel;
    }
    return 1;
}

// The part of a request that needs new codes, kept out of line so that a
// request the pending pixels cover stays short.
[[gnu::noinline]] int32_t DecodeFromCodes(uint8_t* out, int32_t count, LzwDecoder& decoder) {
    CodeStream stream = Load(decoder);
    const int32_t result = DecodeCodes(out, count, decoder, stream);
    Store(stream, decoder);
    return result;
}

}  // namespace

int32_t StartDecoding(LzwDecoder& decoder) {
    uint8_t minCodeSize = 0;
    if (_lread(decoder.file, &minCodeSize, 1) != 1) return 0;
    if (minCodeSize == 0 || minCodeSize > kLargestMinCodeSize) return 0;
    decoder.minCodeSize = minCodeSize;
    decoder.clearCode = 1 << minCodeSize;
    decoder.endCode = decoder.clearCode + 1;
    std::fill(decoder.prefixTable, decoder.prefixTable + kDecoderTableEntries, kNoCode);
    CodeStream stream{};
    ResetCodes(decoder, stream);
    Store(stream, decoder);
    decoder.pendingCount = 0;
    return 1;
}

int32_t DecodePixels(uint8_t* destination, int32_t count, LzwDecoder& decoder) {
    // What the last string left over comes first; a narrow row often needs
    // nothing more.
    const int32_t fromPending = std::max(0, std::min(decoder.pendingCount, count));
    const uint8_t* top = decoder.pendingStack + kDecoderPendingBytes - decoder.pendingCount;
    CopyPixels(destination, top, fromPending);
    decoder.pendingCount -= fromPending;
    if (fromPending == count) return 1;
    return DecodeFromCodes(destination + fromPending, count - fromPending, decoder);
}

}  // namespace quorlan
