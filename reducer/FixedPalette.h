// The fixed palette of operation 10's mode 21: the 6 x 6 x 6 colour cube.
#ifndef QUORLAN_REDUCER_FIXEDPALETTE_H
#define QUORLAN_REDUCER_FIXEDPALETTE_H

#include "host/ColourReducer.h"

namespace quorlan::reducer {

// Entry 36 r + 6 g + b (r, g, b from 0 to 5) is (51 r, 51 g, 51 b); entries
// 216 to 255 are zero; the count is 216.
void FillFixedPalette(LogicalPalette& palette);

}  // namespace quorlan::reducer

#endif
