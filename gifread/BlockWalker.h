// The walk over a GIF file's blocks: what the next block is, and the pass
// over the extensions that stand before the next other block.
#ifndef QUORLAN_GIFREAD_BLOCKWALKER_H
#define QUORLAN_GIFREAD_BLOCKWALKER_H

#include <stdint.h>

#include "context/Result.h"
#include "platform/FileCalls.h"

namespace quorlan {

// An extension (its introducer and label read), an image (its separator
// read) or any other byte, a trailer included, which starts no block.
enum class BlockKind : uint8_t { kExtension, kImage, kOther };

struct BlockStart {
    BlockKind kind = BlockKind::kOther;
    uint8_t byte = 0;   // the first byte
    uint8_t label = 0;  // an extension's label
};

// Reads the next block's first byte and, after an introducer, its label.
// kind and byte are set once the first byte came, also when the label then
// does not; Done, or how the file ended or failed first.
Result ReadBlockStart(HFILE file, BlockStart* block);

// Passes over extension after extension until a byte that starts no
// extension, which goes to next; the file is then just after it. With
// loopCount, an application extension may leave its looping count there
// (ReadApplicationExtension); every other extension is passed over whole.
Result PassOverExtensions(HFILE file, uint8_t* next, int32_t* loopCount);

}  // namespace quorlan

#endif
