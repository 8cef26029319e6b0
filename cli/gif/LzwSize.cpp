#include "cli/gif/LzwSize.h"

namespace quorlan::cli {
namespace {

constexpr int32_t kMaxCodes = 4096;
constexpr uint32_t kSlots = 8192;  // twice the table, so probes stay short

// Open addressing over (prefix, byte) pairs; a slot belongs to the current
// table only when its generation matches.
struct StringTable {
    uint32_t key[kSlots];
    int16_t code[kSlots];
    uint32_t generation[kSlots] = {};
    uint32_t current = 1;

    uint32_t SlotOf(uint32_t k) const {
        uint32_t slot = (k * 2654435761u) >> 19;
        while (generation[slot] == current && key[slot] != k) slot = (slot + 1) & (kSlots - 1);
        return slot;
    }
};

}  // namespace

size_t LzwCodedBits(const std::vector<uint8_t>& indices, int minimumCodeSize) {
    if (indices.empty()) return 0;
    static thread_local StringTable table;
    const int32_t clearCode = 1 << minimumCodeSize;
    const int32_t endCode = clearCode + 1;
    int32_t nextCode = endCode + 1;
    int32_t codeWidth = minimumCodeSize + 1;
    ++table.current;
    size_t bits = static_cast<size_t>(codeWidth);  // the clear code that starts the data
    int32_t prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const uint32_t k = (static_cast<uint32_t>(prefix) << 8) | indices[i];
        const uint32_t slot = table.SlotOf(k);
        if (table.generation[slot] == table.current) {
            prefix = table.code[slot];
            continue;
        }
        bits += static_cast<size_t>(codeWidth);
        if (nextCode < kMaxCodes) {
            table.generation[slot] = table.current;
            table.key[slot] = k;
            table.code[slot] = static_cast<int16_t>(nextCode);
            if (nextCode == (1 << codeWidth) && codeWidth < 12) ++codeWidth;
            ++nextCode;
        } else {
            bits += static_cast<size_t>(codeWidth);  // clear
            ++table.current;
            nextCode = endCode + 1;
            codeWidth = minimumCodeSize + 1;
        }
        prefix = indices[i];
    }
    return bits + 2 * static_cast<size_t>(codeWidth);  // the last string and the end code
}

}  // namespace quorlan::cli
