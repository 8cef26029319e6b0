// One-frame GIF files of given indices, made here so that the reader's tests
// need no GIF library (the Windows and other cross builds have none).
#ifndef QUORLAN_TESTS_GIFREAD_INDEXEDGIF_H
#define QUORLAN_TESTS_GIFREAD_INDEXEDGIF_H

#include <cstdint>
#include <vector>

#include "tests/support/TestFiles.h"

namespace quorlan::testing {

using Rows = std::vector<Bytes>;

// A GIF89a of one frame at (0, 0) on a screen of its size: a global table of
// 2^colourBits of the builder's entries and, with localTable, a local one as large; no
// extensions. The rows are coded in the order given, which for an
// interlaced frame is the file's order, every index a literal code after a
// clear code, at the minimum code size max(2, colourBits).
Bytes IndexedGif(int32_t width, const Rows& rows, bool interlaced, int32_t colourBits, bool localTable = false);

// Where the minimum code size byte stands in a file IndexedGif made.
size_t ImageDataOffset(int32_t colourBits, bool localTable);

}  // namespace quorlan::testing

#endif
