#include "gifread/LzwDecoder.h"

#include <string.h>

#include <algorithm>

#include "checks/InvariantCheck.h"
#include "gifformat/GifLayout.h"
#include "gifread/FileBytes.h"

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
// written back to the record when the request returns. The sub-block is
// held as the position of its end in inputBuffer, and fastEnd is the last
// position from which eight bytes of it lie in inputBuffer, so the common
// refill tests one number. codeCounter may run past kCodeCounterCeiling
// here: every count from there on decodes alike.
struct CodeStream {
    uint64_t bitBuffer;
    int32_t bitCount;
    int32_t codeWidth;
    int32_t codeCounter;
    int32_t widenAfter;  // the count past which codes widen, or kCountUnchecked at 12 bits
    int32_t previousCode;
    int32_t inputPos;
    int32_t inputSize;
    int32_t blockEnd;
    int32_t fastEnd;
};

// At 12 bits the counter is only kept from running on towards overflow.
constexpr int32_t kCountUnchecked = 1 << 30;

int32_t WidenAfter(int32_t codeWidth) { return codeWidth < gif::kMaxCodeWidth ? 1 << codeWidth : kCountUnchecked; }

int32_t FastEnd(int32_t blockEnd, int32_t inputSize) {
    return std::min(blockEnd, inputSize) - static_cast<int32_t>(sizeof(uint64_t));
}

CodeStream Load(const LzwDecoder& decoder) {
    const int32_t blockEnd = decoder.inputPos + decoder.blockBytesLeft;
    return {decoder.bitBuffer,
            decoder.bitCount,
            decoder.codeWidth,
            decoder.codeCounter,
            WidenAfter(decoder.codeWidth),
            decoder.previousCode,
            decoder.inputPos,
            decoder.inputSize,
            blockEnd,
            FastEnd(blockEnd, decoder.inputSize)};
}

void Store(const CodeStream& stream, LzwDecoder& decoder) {
    decoder.inputPos = stream.inputPos;
    decoder.inputSize = stream.inputSize;
    decoder.blockBytesLeft = static_cast<uint16_t>(stream.blockEnd - stream.inputPos);
    decoder.codeCounter = std::min(stream.codeCounter, kCodeCounterCeiling);
    decoder.codeWidth = stream.codeWidth;
    decoder.codeLimit = 1 << stream.codeWidth;
    decoder.previousCode = stream.previousCode;
    decoder.bitCount = stream.bitCount;
    decoder.bitBuffer = stream.bitBuffer;
}

// The state after a clear code: no strings, the narrowest codes. The string
// table needs no clearing: an entry is only read once the counter has passed
// it.
void ResetCodes(const LzwDecoder& decoder, CodeStream& stream) {
    stream.codeCounter = decoder.endCode + 1;
    stream.codeWidth = decoder.minCodeSize + 1;
    stream.widenAfter = WidenAfter(stream.codeWidth);
    stream.previousCode = kNoCode;
}

// The count passed the point where codes widen, or ran far at 12 bits.
void PassWidening(CodeStream& stream) {
    if (stream.codeWidth < gif::kMaxCodeWidth) {
        ++stream.codeWidth;
        stream.widenAfter = WidenAfter(stream.codeWidth);
    } else {
        stream.codeCounter = kCodeCounterCeiling;
    }
    QUORLAN_CHECK(stream.codeWidth <= gif::kMaxCodeWidth);
}

// The next byte of the file, refilling inputBuffer a block at a time; false
// at the end of the file or on a read error. A refill moves the sub-block's
// end with the buffer's start.
bool TakeInputByte(LzwDecoder& decoder, CodeStream& stream, uint8_t& byte) {
    if (stream.inputPos >= stream.inputSize) {
        stream.blockEnd -= stream.inputPos;
        stream.inputPos = 0;
        stream.inputSize = _lread(decoder.file, decoder.inputBuffer, kDecoderInputBytes);
        if (stream.inputSize <= 0) return false;
    }
    byte = decoder.inputBuffer[stream.inputPos++];
    return true;
}

// Takes whole bytes until the next code is complete, each sub-block length
// and refill as it comes; filled false when the input cannot complete it.
// Then, so that a sub-block's end costs one such call rather than one per
// code, it goes on while inputBuffer holds further data bytes and the bit
// buffer has room, over length bytes too, but never reads the file for them
// nor takes a block terminator: those wait until a code needs them, as they
// would have. Used where eight bytes of the sub-block are not at hand in
// inputBuffer. The stream goes in and out by value, so that the caller's
// stays in registers.
struct Filled {
    CodeStream stream;
    bool filled;
};

[[gnu::noinline]] Filled FillBitsByteByByte(LzwDecoder& decoder, CodeStream stream) {
    bool filled = true;
    while (stream.bitCount < stream.codeWidth) {
        uint8_t byte = 0;
        if (stream.inputPos == stream.blockEnd) {
            if (!TakeInputByte(decoder, stream, byte)) {
                filled = false;
                break;
            }
            stream.blockEnd = stream.inputPos + byte;
            if (byte == 0) {  // the block terminator, with the code incomplete
                filled = false;
                break;
            }
        }
        if (!TakeInputByte(decoder, stream, byte)) {
            filled = false;
            break;
        }
        stream.bitBuffer |= static_cast<uint64_t>(byte) << stream.bitCount;
        stream.bitCount += 8;
    }
    while (filled && stream.bitCount <= 56 && stream.inputPos < stream.inputSize) {
        if (stream.inputPos == stream.blockEnd) {
            const uint8_t length = decoder.inputBuffer[stream.inputPos];
            if (length == 0 || stream.inputPos + 1 == stream.inputSize) break;
            stream.blockEnd = ++stream.inputPos + length;
        }
        stream.bitBuffer |= static_cast<uint64_t>(decoder.inputBuffer[stream.inputPos++]) << stream.bitCount;
        stream.bitCount += 8;
    }
    stream.fastEnd = FastEnd(stream.blockEnd, std::max(stream.inputSize, 0));
    return {stream, filled};
}

// Tops the bit buffer up for the next code: eight bytes of the current
// sub-block already in inputBuffer are loaded at once and as many whole
// bytes taken as the buffer has room for. False when the input cannot
// complete the code.
bool FillBits(LzwDecoder& decoder, CodeStream& stream) {
    if (stream.inputPos > stream.fastEnd) {
        const Filled result = FillBitsByteByByte(decoder, stream);
        stream = result.stream;
        return result.filled;
    }
    const uint64_t bytes = LoadLowByteFirst(decoder.inputBuffer + stream.inputPos);
    const int32_t taken = (63 - stream.bitCount) / 8;
    // The bytes past those taken are shifted out or masked off.
    const uint64_t kept = bytes & ((uint64_t{1} << (8 * taken)) - 1);
    stream.bitBuffer |= kept << stream.bitCount;
    stream.bitCount += 8 * taken;
    stream.inputPos += taken;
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
    if (++stream.codeCounter > stream.widenAfter) PassWidening(stream);
    return code;
}

// Writes the whole chunks of a string before its last one at begin, bytes
// of them, a store each from the last back to the first; code is the entry
// whose string they make.
void WriteWholeChunks(uint8_t* begin, int32_t code, const StringEntry* strings, int32_t bytes) {
    for (int32_t start = bytes - kStringChunkBytes; start >= 0; start -= kStringChunkBytes) {
        StoreLowByteFirst(begin + start, strings[code].lastChunk);
        code = strings[code].chunkPrefix;
    }
}

// Writes the string of a code below clearCode or of a defined entry, length
// pixels, so that it ends at `end`: the eight bytes ending there in one
// store, then each whole chunk before its last one. The first store reaches
// up to kStringChunkBytes - 1 bytes in front of the string, which the caller
// has room for and which a string longer than a chunk writes over.
void WriteStringEndingAt(uint8_t* end, int32_t code, int32_t length, const StringEntry* strings) {
    const StringEntry& entry = strings[code];
    StoreLowByteFirst(end - kStringChunkBytes, entry.lastChunk);
    WriteWholeChunks(end - length, entry.chunkPrefix, strings, (length - 1) & ~(kStringChunkBytes - 1));
}

// Eight pixels held from the lowest byte up with the first `pixels` of them,
// 1 to 8, shifted out; two shifts, as one by 64 would be undefined.
uint64_t ShiftOutPixels(uint64_t eight, int32_t pixels) { return eight >> 1 >> (8 * pixels - 1); }

// Writes the string of a code below clearCode or of a defined entry at to,
// and nothing past it nor in front of it: a string of up to eight pixels in
// one store of the eight bytes ending at its end, which recent, the eight
// pixels before to, fills in front (the caller sees to it that they lie in
// the request); a longer one as WriteStringEndingAt writes it. Returns the
// eight pixels ending at the string's end.
uint64_t WriteStringToEnd(uint8_t* to, int32_t code, int32_t length, const StringEntry* strings, uint64_t recent) {
    const StringEntry& entry = strings[code];
    if (length <= kStringChunkBytes) {
        const uint64_t ending = entry.lastChunk | ShiftOutPixels(recent, length);
        StoreLowByteFirst(to + length - kStringChunkBytes, ending);
        return ending;
    }
    WriteStringEndingAt(to + length, code, length, strings);
    const int32_t inLast = length - ((length - 1) & ~(kStringChunkBytes - 1));
    return entry.lastChunk | ShiftOutPixels(strings[entry.chunkPrefix].lastChunk, inLast);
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
        const StringEntry& from = decoder.stringTable[previous];
        StringEntry& to = decoder.stringTable[entry];
        // A full last chunk starts a new one. Chosen without a branch, which
        // strings of every length would make hard to predict.
        const bool startsChunk = from.length % kStringChunkBytes == 0;
        const uint64_t kept = startsChunk ? 0 : from.lastChunk >> 8;
        to.lastChunk = kept | uint64_t{firstPixel} << 56;
        to.chunkPrefix = startsChunk ? static_cast<uint16_t>(previous) : from.chunkPrefix;
        to.length = static_cast<uint16_t>(from.length + 1);
        to.firstPixel = from.firstPixel;
    } else if (entry <= gif::kLargestCode) {
        // The first code since a clear or the start defines nothing. After
        // an end code that code's entry lies above the end code's own, so it
        // is marked empty: a code naming it later fails, as for any entry
        // never defined, rather than read whatever the table held.
        decoder.stringTable[entry].length = 0;
    }
    stream.previousCode = code;
}

// Decodes codes into out until count pixels are written; 1, or 0 on a
// failure. written receives the pixels written in order from out: count,
// or fewer when an end code or a failure came first. A string the request has room for goes straight into out, and no
// store reaches past it, so a request cut short by an end code or a failure
// keeps the bytes it did not reach as they were. A longer one goes whole
// onto pendingStack, from which the request takes its part and the next ones
// the rest.
int32_t DecodeCodes(uint8_t* out, int32_t count, LzwDecoder& decoder, CodeStream& stream, int32_t& written) {
    const int32_t clearCode = decoder.clearCode;
    const int32_t endCode = decoder.endCode;
    const StringEntry* const strings = decoder.stringTable;
    // The last eight pixels written to out, the oldest in the lowest byte.
    uint64_t recent = 0;
    // The loop steps a pointer and compares string ends with two fixed
    // addresses rather than counting, which leaves the compiler registers
    // for the stream. The addresses are compared as numbers: a string's end
    // may lie past the request, where no pointer may be formed.
    uint8_t* to = out;
    const uintptr_t end = reinterpret_cast<uintptr_t>(out) + static_cast<uintptr_t>(count);
    // A string ending here or later has eight pixels of the request in front
    // of its end.
    const uintptr_t fullFrom = reinterpret_cast<uintptr_t>(out) + kStringChunkBytes;
    written = count;
    while (reinterpret_cast<uintptr_t>(to) < end) {
        const int32_t code = ReadCode(decoder, stream);
        if (code < 0) {
            written = static_cast<int32_t>(to - out);
            return 0;
        }
        // Entries below codeCounter - 2 are literals, defined entries, or
        // have length 0: the clear and end codes and entries an end code
        // passed over. One test keeps the rare codes out of the way.
        if (code >= stream.codeCounter - 2 || strings[code].length == 0) {
            if (code == endCode) {
                const int32_t passedOver = stream.codeCounter - 2;
                if (passedOver <= gif::kLargestCode) decoder.stringTable[passedOver].length = 0;
                // A code is only read while the request has room, so this end
                // code cuts it short.
                decoder.endCodeCutShort = true;
                written = static_cast<int32_t>(to - out);
                return 1;
            }
            if (code == clearCode) {
                ResetCodes(decoder, stream);
                continue;
            }
            // Only the entry this very code defines may be named before it is
            // defined: the previous string followed by its own first pixel.
            if (code != stream.codeCounter - 2 || stream.previousCode == kNoCode) {
                written = static_cast<int32_t>(to - out);
                return 0;
            }
            DefineEntry(decoder, stream, stream.previousCode, strings[stream.previousCode].firstPixel);
        }
        const int32_t length = strings[code].length;
        const uintptr_t stringEnd = reinterpret_cast<uintptr_t>(to) + static_cast<uintptr_t>(length);
        if (stringEnd <= end && stringEnd >= fullFrom) {
            recent = WriteStringToEnd(to, code, length, strings, recent);
        } else if (stringEnd <= end) {
            // Fewer than eight pixels into the request: the eight before the
            // string's end would reach in front of it, so byte by byte.
            const uint64_t chunk = strings[code].lastChunk;
            for (int32_t i = 0; i < length; ++i)
                to[i] = static_cast<uint8_t>(chunk >> (8 * (kStringChunkBytes - length + i)));
            recent = chunk | ShiftOutPixels(recent, length);
        } else {
            QUORLAN_CHECK(length <= kDecoderPendingBytes);
            uint8_t* const stackEnd = decoder.pendingStack + sizeof decoder.pendingStack;
            const int32_t taken = static_cast<int32_t>(end - reinterpret_cast<uintptr_t>(to));
            WriteStringEndingAt(stackEnd, code, length, strings);
            CopyPixels(to, stackEnd - length, taken);
            decoder.pendingCount = length - taken;
            DefineEntry(decoder, stream, code, strings[code].firstPixel);
            return 1;
        }
        to += length;
        DefineEntry(decoder, stream, code, strings[code].firstPixel);
    }
    return 1;
}

// The part of a request that needs new codes, kept out of line so that a
// request the pending pixels cover stays short.
[[gnu::noinline]] int32_t DecodeFromCodes(uint8_t* out, int32_t count, LzwDecoder& decoder, int32_t& written) {
    CodeStream stream = Load(decoder);
    const int32_t result = DecodeCodes(out, count, decoder, stream, written);
    Store(stream, decoder);
    return result;
}

// Writes what the last string left over, the first pixels of any request, to
// destination, up to count of them; the pixels written. A narrow row often
// needs nothing more.
int32_t TakePending(uint8_t* destination, int32_t count, LzwDecoder& decoder) {
    QUORLAN_CHECK(decoder.pendingCount >= 0 && decoder.pendingCount <= kDecoderPendingBytes);
    const int32_t fromPending = std::max(0, std::min(decoder.pendingCount, count));
    const uint8_t* top = decoder.pendingStack + sizeof decoder.pendingStack - decoder.pendingCount;
    CopyPixels(destination, top, fromPending);
    decoder.pendingCount -= fromPending;
    return fromPending;
}

}  // namespace

Result StartDecoding(LzwDecoder& decoder) {
    uint8_t minCodeSize = 0;
    const Result read = ReadOne(decoder.file, &minCodeSize);
    if (!read.ok()) return read;
    if (minCodeSize == 0 || minCodeSize > gif::kLargestMinCodeSize) return Failed(kReadWriteDamaged);
    decoder.minCodeSize = minCodeSize;
    decoder.clearCode = 1 << minCodeSize;
    decoder.endCode = decoder.clearCode + 1;
    for (int32_t code = 0; code < decoder.clearCode; ++code) {
        StringEntry& literal = decoder.stringTable[code];
        literal.lastChunk = static_cast<uint64_t>(code) << 56;
        literal.chunkPrefix = kNoCode;
        literal.length = 1;
        literal.firstPixel = static_cast<uint8_t>(code);
    }
    decoder.stringTable[decoder.clearCode].length = 0;
    decoder.stringTable[decoder.endCode].length = 0;
    CodeStream stream{};
    ResetCodes(decoder, stream);
    Store(stream, decoder);
    decoder.pendingCount = 0;
    decoder.endCodeCutShort = false;
    return Done();
}

int32_t DecodeAvailablePixels(uint8_t* destination, int32_t count, LzwDecoder& decoder) {
    const int32_t fromPending = TakePending(destination, count, decoder);
    if (fromPending == count) return count;
    int32_t written = 0;
    DecodeFromCodes(destination + fromPending, count - fromPending, decoder, written);
    return fromPending + written;
}

}  // namespace quorlan
