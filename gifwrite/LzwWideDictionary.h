// The dictionary of 8-bit codes once strings of two indices or more on
// average have filled the code space: the code of the string prefix + index
// at prefix << 8 | index. An entry counts only when its code has been
// assigned since the last clear and that code's key is prefix and index, so
// entries left from before a clear need no emptying.
#ifndef QUORLAN_GIFWRITE_LZWWIDEDICTIONARY_H
#define QUORLAN_GIFWRITE_LZWWIDEDICTIONARY_H

#include <stdint.h>

#include <memory>

namespace quorlan {

enum : int32_t { kEncoderWideEntries = 4096 << 8 };

// Strings that average two indices or more fill the code space in this many
// indices or more. Such strings are found more often than not, and the wide
// table finds one in a load; shorter ones mostly end, and the hash table,
// small enough to stay in the nearest cache, is quicker for them.
constexpr int64_t kWideTableCycle = 2 * 4096;

// Each assigned code's prefix << 8 | index; the clear and end codes' keys
// match no string.
struct LzwWideKeys {
    uint32_t ofCode[4096];
};

// After a clear: the single indices and the clear and end codes match no
// string.
void ForgetWideStrings(LzwWideKeys& keys, int32_t endCode);

// The entries of the wide table, all empty; null when memory runs out.
std::unique_ptr<uint16_t[]> NewWideChildren();

}  // namespace quorlan

#endif
