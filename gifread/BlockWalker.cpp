/*
 * Sorts blocks by their first byte and runs through extensions until another kind turns up, moving
 * only forward from where the file stands.
 */
#include "gifread/BlockWalker.h"

#include "gifformat/GifLayout.h"
#include "gifread/BlockParsers.h"
#include "gifread/FileBytes.h"

namespace quorlan {

Result ReadBlockStart(HFILE file, BlockStart* block) {
    Result result = ReadOne(file, &block->byte);
    if (!result.ok()) return result;
    if (block->byte == gif::kExtensionIntroducer) {
        block->kind = BlockKind::kExtension;
        return ReadOne(file, &block->label);
    }
    block->kind = block->byte == gif::kImageSeparator ? BlockKind::kImage : BlockKind::kOther;
    return result;
}

Result PassOverExtensions(HFILE file, uint8_t* next, int32_t* loopCount) {
    for (;;) {
        BlockStart block;
        Result result = ReadBlockStart(file, &block);
        *next = block.byte;
        // By now next has been written even if the read failed, so callers may use it only when
        // the result is Done.
        if (!result.ok() || block.kind != BlockKind::kExtension) return result;
        result = block.label == gif::kApplicationLabel && loopCount != nullptr
                     ? ReadApplicationExtension(file, loopCount)
                     : SkipSubBlocks(file);
        if (!result.ok()) return result;
    }
}

}  // namespace quorlan
