#include "gifwrite/LzwWideDictionary.h"

#include <new>

namespace quorlan {

// No string's key: prefix << 8 | index stays below 1 << 20.
constexpr uint32_t kNoKey = 0xFFFFFFFFu;

void ForgetWideStrings(LzwWideKeys& keys, int32_t endCode) {
    for (int32_t code = 0; code <= endCode; ++code) keys.ofCode[code] = kNoKey;
}

std::unique_ptr<uint16_t[]> NewWideChildren() {
    return std::unique_ptr<uint16_t[]>(new (std::nothrow) uint16_t[kEncoderWideEntries]());
}

}  // namespace quorlan
