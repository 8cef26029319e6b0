/*
 * Reads one image's header in file order: search, descriptor, local colour table, trailing
 * extensions. Each step starts at the file position the one before it left, so their order is
 * fixed. A failure after the search returns damage in this image and leaves the outputs already
 * stored as they are.
 */
#include "gifread/ImageHeaderReader.h"

#include "gifformat/BlockRecords.h"
#include "gifread/BlockParsers.h"
#include "gifread/BlockScanner.h"
#include "gifread/BlockWalker.h"
#include "gifread/FileBytes.h"

namespace quorlan {

Result ReadImageHeader(FrameDirectory& directory, const char* path, HFILE file, int32_t index, int32_t* width,
                       int32_t* height, uint8_t* table, int32_t* tableBytes, int32_t* left, int32_t* top,
                       int32_t* transparentIndex, int32_t* delay, FrameControl* control) {
    int32_t foundTransparentIndex = kDefaultTransparentIndex;
    uint16_t foundDelay = kDefaultDelay;
    const Result located =
        LocateImageFrom(directory, path, file, index, &foundTransparentIndex, &foundDelay, control);
    if (!located.ok()) return located;
    *delay = foundDelay;
    *transparentIndex = foundTransparentIndex;

    gif::ImageDescriptor descriptor;
    if (!ReadImageDescriptor(file, &descriptor).ok()) return Damaged(file, index);
    *left = descriptor.left;
    *top = descriptor.top;
    *width = descriptor.width;
    *height = descriptor.height;
    control->interlaced = descriptor.interlaced;
    *tableBytes = gif::LocalTableBytes(descriptor);
    // With a size of 0 nothing is read and table keeps its old bytes.
    if (*tableBytes > 0 && !ReadExactly(file, table, *tableBytes).ok()) return Damaged(file, index);
    // Stops at the minimum code size in a file that follows the standard.
    uint8_t next = 0;
    // The byte read into next is dropped, leaving the file past it.
    return PassOverExtensions(file, &next, nullptr).ok() ? Done() : Damaged(file, index);
}

}  // namespace quorlan
