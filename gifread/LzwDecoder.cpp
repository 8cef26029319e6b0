#include "gifread/LzwDecoder.h"

#include <string.h>

#include <algorithm>

#include "checks/InvariantCheck.h"
#include "gifformat/GifLayout.h"

namespace quorlan {
namespace {

// Eight bytes as a number whose lowest byte is the first, as the bit
// buffer and the string chunks hold them, whatever the machine's byte order.
uint64_t LoadLowByteFirst(const uint8_t* from) {
    uint64_t value;
    memcpy(&value, from, sizeof value);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap64(value);
#endif
    return value;
}

void StoreLowByteFirst(uint8_t* to, uint64_t value) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap64(value);
#endif
    memcpy(to, &value, sizeof value);
}

// From here on the entry a code would define lies past every code, so the
// counter stops rising rather than run on towards overflow.
constexpr int32_t kCodeCounterCeiling = gif::kLargestCode + 3;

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
    uint64_t bitBuffer;
};

CodeStream Load(const LzwDecoder& decoder) {
    return {decoder.inputPos,  decoder.inputSize,    decoder.blockBytesLeft, decoder.codeCounter, decoder.codeWidth,
            decoder.codeLimit, decoder.previousCode, decoder.bitCount,       decoder.bitBuffer};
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

// Eight bytes of the current sub-block already in inputBuffer are loaded at
// once and as many whole bytes taken as the bit buffer has room for;
// otherwise byte by byte, each sub-block length and refill as it comes.
bool FillBits(LzwDecoder& decoder, CodeStream& stream) {
    if (stream.blockBytesLeft >= 8 && stream.inputSize - stream.inputPos >= 8) {
        const uint64_t bytes = LoadLowByteFirst(decoder.inputBuffer + stream.inputPos);
        const int32_t taken = (63 - stream.bitCount) / 8;
        // The bytes past those taken are shifted out or masked off.
        const uint64_t kept = bytes & ((uint64_t{1} << (8 * taken)) - 1);
        stream.bitBuffer |= kept << stream.bitCount;
        stream.bitCount += 8 * taken;
        stream.inputPos += taken;
        stream.blockBytesLeft -= taken;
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
        stream.bitBuffer |= static_cast<uint64_t>(byte) << stream.bitCount;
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
    if (stream.codeCounter > stream.codeLimit && stream.codeWidth < gif::kMaxCodeWidth) {
        stream.codeLimit <<= 1;
        ++stream.codeWidth;
    }
    QUORLAN_CHECK(stream.codeWidth <= gif::kMaxCodeWidth);
    return code;
}

// Writes the string of a code below clearCode or of a defined entry at to,
// a chunk per store from its last one; the last store writes up to
// kStringChunkBytes - 1 bytes past the string, which the caller has room
// for. Every entry's chunk prefix holds a string shorter by whole chunks, so
// the walk reaches the first chunk in length / kStringChunkBytes steps.
void WriteString(uint8_t* to, int32_t code, int32_t length, const LzwDecoder& decoder) {
    for (int32_t start = (length - 1) / kStringChunkBytes * kStringChunkBytes; start >= 0;
         start -= kStringChunkBytes) {
        StoreLowByteFirst(to + start, decoder.chunkTable[code]);
        code = decoder.chunkPrefixTable[code];
    }
}

// Defines the entry the code just read stands for: the previous string
// followed by firstPixel, the first pixel of this code's string. Definitions
// past entry 4095 could never be named and are dropped.
void DefineEntry(LzwDecoder& decoder, CodeStream& stream, int32_t code, uint8_t firstPixel) {
    const int32_t entry = stream.codeCounter - 2;
    const int32_t previous = stream.previousCode;
    if (previous != kNoCode && entry <= gif::kLargestCode) {
        // Strings are defined in order, so walking prefixes always ends.
        QUORLAN_CHECK(previous < entry);
        decoder.prefixTable[entry] = static_cast<uint16_t>(previous);
        const int32_t length = decoder.lengthTable[previous];
        decoder.firstTable[entry] = decoder.firstTable[previous];
        decoder.lengthTable[entry] = static_cast<uint16_t>(length + 1);
        // The pixels in the previous string's last chunk; a full one starts a
        // new chunk. Chosen without a branch, which strings of every length
        // would make hard to predict.
        const int32_t inLastChunk = length % kStringChunkBytes;
        const bool startsChunk = inLastChunk == 0;
        const uint64_t extended = decoder.chunkTable[previous] | uint64_t{firstPixel} << (8 * inLastChunk);
        decoder.chunkTable[entry] = startsChunk ? uint64_t{firstPixel} : extended;
        decoder.chunkPrefixTable[entry] = startsChunk ? static_cast<uint16_t>(previous)
                                                      : decoder.chunkPrefixTable[previous];
    }
    stream.previousCode = code;
}

// What the bytes after the last string written straight into the request
// held before any string was written, as far as its last store reaches. A
// request cut short leaves the rest of it as it was, so those bytes go back.
struct Overrun {
    uint8_t* at = nullptr;
    uint64_t bytes = 0;

    // Before a string ending at `end` is written. Where the previous string's
    // last store reached past `end`, the bytes there are that store's, and
    // what they held before comes from the previous save.
    void Save(uint8_t* end) {
        uint64_t found = LoadLowByteFirst(end);
        if (at != nullptr && end < at + kStringChunkBytes) {
            const int32_t shift = static_cast<int32_t>(end - at);  // 1 to 7: each string has a pixel
            const uint64_t earlier = ~uint64_t{0} >> (8 * shift);
            found = (bytes >> (8 * shift) & earlier) | (found & ~earlier);
        }
        at = end;
        bytes = found;
    }

    void PutBackFrom(uint8_t* out) const {
        if (at == nullptr || out >= at + kStringChunkBytes) return;
        uint8_t saved[kStringChunkBytes];
        StoreLowByteFirst(saved, bytes);
        memcpy(out, saved + (out - at), static_cast<size_t>(at + kStringChunkBytes - out));
    }
};

// Decodes codes into out until count pixels are written; 1, or 0 on a
// failure. A string goes straight into out when the request has room for it
// and for its last store; otherwise whole onto pendingStack, from which the
// request takes its part and the next ones the rest.
int32_t DecodeCodes(uint8_t* out, int32_t count, LzwDecoder& decoder, CodeStream& stream) {
    const int32_t clearCode = decoder.clearCode;
    const int32_t endCode = decoder.endCode;
    Overrun overrun;
    int32_t result = 1;
    while (count > 0) {
        const int32_t code = ReadCode(decoder, stream);
        if (code < 0) {
            result = 0;
            break;
        }
        if (code < clearCode) {
            *out++ = static_cast<uint8_t>(code);
            --count;
            DefineEntry(decoder, stream, code, static_cast<uint8_t>(code));
            continue;
        }
        if (code == endCode) break;
        if (code == clearCode) {
            ClearCodeSpace(decoder, stream);
            continue;
        }
        if (decoder.prefixTable[code] == kNoCode) {
            // Only the entry this very code defines may be named before it is
            // defined: the previous string followed by its own first pixel.
            if (code != stream.codeCounter - 2 || stream.previousCode == kNoCode) {
                result = 0;
                break;
            }
            DefineEntry(decoder, stream, stream.previousCode, decoder.firstTable[stream.previousCode]);
        }
        const int32_t length = decoder.lengthTable[code];
        if (length + kStringChunkBytes <= count) {
            overrun.Save(out + length);
            WriteString(out, code, length, decoder);
            out += length;
            count -= length;
        } else {
            QUORLAN_CHECK(length <= kDecoderPendingBytes);
            uint8_t* const string = decoder.pendingStack + kDecoderPendingBytes - length;
            WriteString(string, code, length, decoder);
            // The whole string when it fits the request, else as much as does.
            const int32_t delivered = std::min(length, count);
            CopyPixels(out, string, delivered);
            out += delivered;
            count -= delivered;
            decoder.pendingCount = length - delivered;
        }
        DefineEntry(decoder, stream, code, decoder.firstTable[code]);
    }
    // A request cut short, by an end code or a failure, keeps the bytes it
    // did not reach as they were.
    if (count > 0) overrun.PutBackFrom(out);
    return result;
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
    if (minCodeSize == 0 || minCodeSize > gif::kLargestMinCodeSize) return 0;
    decoder.minCodeSize = minCodeSize;
    decoder.clearCode = 1 << minCodeSize;
    decoder.endCode = decoder.clearCode + 1;
    std::fill(decoder.prefixTable, decoder.prefixTable + kDecoderTableEntries, kNoCode);
    for (int32_t code = 0; code < decoder.clearCode; ++code) {
        decoder.firstTable[code] = static_cast<uint8_t>(code);
        decoder.lengthTable[code] = 1;
        decoder.chunkTable[code] = static_cast<uint64_t>(code);
        decoder.chunkPrefixTable[code] = kNoCode;
    }
    CodeStream stream{};
    ResetCodes(decoder, stream);
    Store(stream, decoder);
    decoder.pendingCount = 0;
    return 1;
}

int32_t DecodePixels(uint8_t* destination, int32_t count, LzwDecoder& decoder) {
    // What the last string left over comes first; a narrow row often needs
    // nothing more.
    QUORLAN_CHECK(decoder.pendingCount >= 0 && decoder.pendingCount <= kDecoderPendingBytes);
    const int32_t fromPending = std::max(0, std::min(decoder.pendingCount, count));
    const uint8_t* top = decoder.pendingStack + kDecoderPendingBytes - decoder.pendingCount;
    CopyPixels(destination, top, fromPending);
    decoder.pendingCount -= fromPending;
    if (fromPending == count) return 1;
    return DecodeFromCodes(destination + fromPending, count - fromPending, decoder);
}

}  // namespace quorlan
