/*
 * Reads a block's bytes from the file's current position into a local buffer and lets the gif
 * parse functions turn them into a record. The file position is the only state these functions
 * share, so each must be called exactly where its block's fields begin and leaves the file ready
 * for what follows. An output is written only after the bytes it comes from were read.
 */
#include "gifread/BlockParsers.h"

#include <string.h>

#include "gifformat/GifLayout.h"
#include "gifread/FileBytes.h"

namespace quorlan {
namespace {

// The graphic control data kept: the data sub-block and the byte that would
// follow it in a longer one.
constexpr int32_t kGraphicControlBufferBytes = gif::kGraphicControlDataBytes + 1;

}  // namespace

Result ReadSignature(HFILE file) {
    uint8_t signature[gif::kSignatureBytes];
    const Result result = ReadExactly(file, signature, gif::kSignatureBytes);
    // A file of 3 bytes ends early and counts as not a GIF, while a failed call keeps its own
    // result.
    if (IsEndOfFile(result) || (result.ok() && !gif::IsSignature(signature))) return Failed(kReadWriteNotGif);
    return result;
}

Result ReadScreenDescriptor(HFILE file, gif::ScreenDescriptor* screen) {
    uint8_t fields[gif::kScreenDescriptorBytes];
    const Result result = ReadExactly(file, fields, gif::kScreenDescriptorBytes);
    if (result.ok()) *screen = gif::ParseScreenDescriptor(fields);
    return result;
}

Result ReadHeader(HFILE file, gif::ScreenDescriptor* screen) {
    const Result result = ReadSignature(file);
    return result.ok() ? ReadScreenDescriptor(file, screen) : result;
}

Result ReadImageDescriptor(HFILE file, gif::ImageDescriptor* image) {
    uint8_t fields[gif::kImageDescriptorFieldBytes];
    const Result result = ReadExactly(file, fields, gif::kImageDescriptorFieldBytes);
    if (result.ok()) *image = gif::ParseImageDescriptor(fields);
    return result;
}

Result ReadGraphicControl(HFILE file, gif::GraphicControl* control) {
    uint8_t size = 0;
    Result result = ReadOne(file, &size);
    if (!result.ok()) return result;
    uint8_t data[kGraphicControlBufferBytes];
    // Fields that a short sub-block lacks must read as 0: with size 2, the delay's high byte and
    // the index stay 0.
    memset(data, 0, sizeof data);
    const int32_t stored = size < kGraphicControlBufferBytes ? size : kGraphicControlBufferBytes;
    // A data sub-block cut short by the end of the file ends at the size
    // byte read next.
    result = ReadExactly(file, data, stored);
    if (!result.ok() && !IsEndOfFile(result)) return result;
    if (size > stored && !(result = Move(file, size - stored)).ok()) return result;
    // A size of 0 was itself the terminator; skipping here would take the next block's bytes for
    // sub-block sizes.
    if (size != 0 && !(result = SkipSubBlocks(file)).ok()) return result;
    *control = gif::ParseGraphicControl(data);
    return Done();
}

Result ReadApplicationExtension(HFILE file, int32_t* loopCount) {
    uint8_t size = 0;
    Result result = ReadOne(file, &size);
    if (!result.ok()) return result;
    if (size == gif::kApplicationIdBytes) {
        if (!(result = Move(file, gif::kApplicationIdBytes)).ok()) return result;
        // From here size is the second sub-block's, so the code at the end serves either one:
        // sizes 11 then 5 pass over 5 bytes and the rest, 11 then 0 finish at once.
        if (!(result = ReadOne(file, &size)).ok()) return result;
        if (size == gif::kLoopSubBlockBytes) {
            // The sub-block number is passed over, not read.
            uint8_t subBlock[gif::kLoopSubBlockBytes] = {};
            if (!(result = Move(file, gif::kLoopCountAt)).ok()) return result;
            if (!(result = ReadExactly(file, subBlock + gif::kLoopCountAt, 2)).ok()) return result;
            *loopCount = gif::ParseLoopCount(subBlock);
            // The count already stored stays even if this skip fails.
            return SkipSubBlocks(file);
        }
    }
    if (size == 0) return Done();
    if (!(result = Move(file, size)).ok()) return result;
    return SkipSubBlocks(file);
}

}  // namespace quorlan
