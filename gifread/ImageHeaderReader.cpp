#include "gifread/ImageHeaderReader.h"

#include "gifread/BlockScanner.h"
#include "gifread/ExtensionPass.h"
#include "gifread/FileBytes.h"
#include "gifread/ImageDescriptor.h"

namespace quorlan {
int32_t ReadImageHeader(FrameDirectory& directory, const char* path, HFILE file, int32_t index, int32_t* width,
                        int32_t* height, uint8_t* table, int32_t* tableBytes, int32_t* left, int32_t* top,
                        int32_t* transparentIndex, int32_t* delay, FrameControl* control, Result& reason) {
    int32_t foundTransparentIndex = kDefaultTransparentIndex;
    uint16_t foundDelay = kDefaultDelay;
    if (LocateImageFrom(directory, path, file, index, &foundTransparentIndex, &foundDelay, control) < 0)
        return Fail(reason, kReadWriteNoSuchImage);
    *delay = foundDelay;
    *transparentIndex = foundTransparentIndex;

    ImageDescriptor descriptor;
    if (ReadImageDescriptor(file, &descriptor) != Step::kDone) return FailDamaged(reason, file, index);
    *left = descriptor.left;
    *top = descriptor.top;
    *width = descriptor.width;
    *height = descriptor.height;
    control->interlaced = descriptor.interlaced;
    *tableBytes = descriptor.localTableBytes;
    if (*tableBytes > 0 && ReadExactly(file, table, *tableBytes) != Step::kDone)
        return FailDamaged(reason, file, index);
    // Stops at the minimum code size in a file that follows the standard.
    uint8_t next = 0;
    return PassOverExtensions(file, &next, nullptr) == Step::kDone ? 1 : FailDamaged(reason, file, index);
}

}  // namespace quorlan
