// The four passes of an interlaced image: the rows each pass holds, from the
// top, are firstRow, firstRow + step, firstRow + 2 * step, ...
#ifndef QUORLAN_GIFREAD_INTERLACEPASSES_H
#define QUORLAN_GIFREAD_INTERLACEPASSES_H

#include <stdint.h>

namespace quorlan {

struct InterlacePass {
    int32_t firstRow;
    int32_t step;
};

constexpr int32_t kInterlacePassCount = 4;

constexpr InterlacePass kInterlacePasses[kInterlacePassCount] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

}  // namespace quorlan

#endif
