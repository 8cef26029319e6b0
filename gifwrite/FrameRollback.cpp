/*
 * Undoes an unfinished frame when the guard leaves scope, giving up at the first step that fails.
 */
#include "gifwrite/FrameRollback.h"

#include "gifformat/GifLayout.h"
#include "gifwrite/ByteOutput.h"

namespace quorlan {

void FrameRollback::Arm(int32_t lengthOnEntry, bool overwritesTrailer) {
    armed_ = true;
    lengthOnEntry_ = lengthOnEntry;
    overwritesTrailer_ = overwritesTrailer;
}

FrameRollback::~FrameRollback() {
    if (!armed_) return;
    if (!SetFileLength(file_, lengthOnEntry_)) return;
    if (!overwritesTrailer_) return;
    // With 100 bytes on entry, the overwritten trailer was at offset 99.
    const int32_t trailerAt = lengthOnEntry_ - 1;
    if (_llseek(file_, trailerAt, kSeekFromStart) != trailerAt) return;
    WriteAll(file_, &gif::kTrailer, 1);
}

}  // namespace quorlan
