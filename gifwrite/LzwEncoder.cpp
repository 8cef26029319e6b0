#include "gifwrite/LzwEncoder.h"

#include <cstring>

namespace quorlan {
namespace {

constexpr int32_t kNoPrefix = 4097;             // no index taken yet
constexpr int32_t kCodeSpaceEnd = 4095;         // never assigned: reaching it forces a clear
constexpr uint32_t kEmptyKey = 0xFFFFFu;        // top 20 bits of an empty slot
constexpr int32_t kFullSubBlock = 255;

// The code space after a clear code: no strings, the narrowest codes.
void ResetCodeSpace(LzwEncoder& encoder) {
    encoder.nextCode = encoder.endCode + 1;
    encoder.codeWidth = encoder.minCodeSize + 1;
    encoder.codeLimit = 1 << encoder.codeWidth;
    std::memset(encoder.hashTable, 0xFF, sizeof encoder.hashTable);
}

uint32_t HashSlot(uint32_t key) { return (key ^ (key >> 12)) % static_cast<uint32_t>(kEncoderHashSlots); }

uint32_t NextSlot(uint32_t slot) { return slot + 1 == static_cast<uint32_t>(kEncoderHashSlots) ? 0 : slot + 1; }

// The code of the string key = prefix * 256 + index, or -1 when absent; then
// slot is the empty slot where the key belongs.
int32_t FindString(const LzwEncoder& encoder, uint32_t key, uint32_t& slot) {
    for (slot = HashSlot(key);; slot = NextSlot(slot)) {
        const uint32_t entry = encoder.hashTable[slot];
        const uint32_t slotKey = entry >> 12;
        if (slotKey == kEmptyKey) return -1;
        if (slotKey == key) return static_cast<int32_t>(entry & 0xFFFu);
    }
}

// Stores a key in the empty slot that FindString gave for it. The table never
// fills between clears, so FindString always reaches an empty slot.
void AddString(LzwEncoder& encoder, uint32_t slot, uint32_t key, int32_t code) {
    encoder.hashTable[slot] = key << 12 | (static_cast<uint32_t>(code) & 0xFFFu);
}

// A full sub-block goes out only when the byte after it arrives, so the block
// terminator never follows an empty sub-block.
int32_t AppendDataByte(LzwEncoder& encoder, uint8_t byte) {
    if (encoder.block[0] == kFullSubBlock) {
        if (_lwrite(encoder.file, encoder.block, kFullSubBlock + 1) != kFullSubBlock + 1) return 0;
        encoder.block[0] = 0;
    }
    encoder.block[++encoder.block[0]] = byte;
    return 1;
}

// Emits a code at the current width; the width grows afterwards, once the
// code about to be assigned no longer fits, which is when a decoder widens.
int32_t EmitCode(LzwEncoder& encoder, int32_t code) {
    encoder.bitBuffer |= static_cast<uint32_t>(code) << encoder.bitCount;
    encoder.bitCount += encoder.codeWidth;
    while (encoder.bitCount >= 8) {
        if (!AppendDataByte(encoder, static_cast<uint8_t>(encoder.bitBuffer))) return 0;
        encoder.bitBuffer >>= 8;
        encoder.bitCount -= 8;
    }
    if (encoder.nextCode >= encoder.codeLimit) {
        ++encoder.codeWidth;
        encoder.codeLimit = 1 << encoder.codeWidth;
    }
    return 1;
}

}  // namespace

void StartImageData(LzwEncoder& encoder, HFILE file, int32_t minCodeSize) {
    encoder.file = file;
    encoder.minCodeSize = minCodeSize;
    encoder.clearCode = 1 << minCodeSize;
    encoder.endCode = encoder.clearCode + 1;
    encoder.prefix = kNoPrefix;
    encoder.bitCount = 0;
    encoder.bitBuffer = 0;
    encoder.block[0] = 0;
    ResetCodeSpace(encoder);
    // Cannot fail: a single code never fills a sub-block.
    EmitCode(encoder, encoder.clearCode);
}

int32_t EncodeRow(LzwEncoder& encoder, const uint8_t* indices, int32_t count) {
    if (count <= 0) return 1;
    int32_t next = 0;
    int32_t prefix = encoder.prefix;
    if (prefix == kNoPrefix) prefix = indices[next++];
    for (; next < count; ++next) {
        const uint8_t index = indices[next];
        const uint32_t key = static_cast<uint32_t>(prefix) << 8 | index;
        uint32_t slot;
        const int32_t code = FindString(encoder, key, slot);
        if (code >= 0) {
            prefix = code;
            continue;
        }
        if (!EmitCode(encoder, prefix)) return 0;
        prefix = index;
        if (encoder.nextCode < kCodeSpaceEnd) {
            AddString(encoder, slot, key, encoder.nextCode);
            ++encoder.nextCode;
        } else {
            if (!EmitCode(encoder, encoder.clearCode)) return 0;
            ResetCodeSpace(encoder);
        }
    }
    // The string in progress runs on into the next row.
    encoder.prefix = prefix;
    return 1;
}

int32_t FinishImageData(LzwEncoder& encoder) {
    // A frame without pixels holds just the clear code and the end code.
    if (encoder.prefix != kNoPrefix && !EmitCode(encoder, encoder.prefix)) return 0;
    if (!EmitCode(encoder, encoder.endCode)) return 0;
    if (encoder.bitCount > 0 && !AppendDataByte(encoder, static_cast<uint8_t>(encoder.bitBuffer))) return 0;
    encoder.bitBuffer = 0;
    encoder.bitCount = 0;
    const int32_t lastBlockBytes = encoder.block[0] + 1;
    if (encoder.block[0] > 0 && _lwrite(encoder.file, encoder.block, lastBlockBytes) != lastBlockBytes) return 0;
    static constexpr uint8_t kTerminatorAndTrailer[2] = {0x00, 0x3B};
    return _lwrite(encoder.file, kTerminatorAndTrailer, 2) == 2 ? 1 : 0;
}

}  // namespace quorlan
