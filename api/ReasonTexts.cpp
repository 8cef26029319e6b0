/*
 * Turns a failure code into a fixed English sentence with a single switch, which
 * DescribeReadWriteError passes straight on to the host. Each text is a string literal, so the
 * pointer stays valid for as long as the library is loaded and must not be freed.
 */
#include "api/ReasonTexts.h"

#include "api/Quorlan.h"

namespace quorlan {

const char* ReasonText(int32_t code) {
    switch (code) {
        case kReadWriteOk: return "No error";
        case kReadWriteCannotOpen: return "The file cannot be opened or read";
        case kReadWriteNotGif: return "The file is not a GIF file";
        case kReadWriteDamaged: return "The file is damaged or cut short";
        case kReadWriteNoSuchImage: return "The file holds no image of that number";
        case kReadWriteFrameChanged: return "The file changed since the frame was selected";
        case kReadWriteInvalidArgument: return "An argument is missing or out of range";
        case kReadWriteHostRefused: return "The host cancelled the operation";
        case kReadWriteReducerFailed: return "The colour reducer failed";
        case kReadWriteOutOfMemory: return "Out of memory";
        case kReadWriteCannotWrite: return "The file cannot be written (the disk may be full)";
        // The host may pass any number, so a code without a case ends here and null is never
        // returned.
        default: return "Unknown error";
    }
}

}  // namespace quorlan
