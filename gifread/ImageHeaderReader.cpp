#include "gifread/ImageHeaderReader.h"

#include "gifformat/GifLayout.h"
#include "gifread/BlockScanner.h"
#include "gifread/FileBytes.h"
#include "platform/FileGuard.h"

namespace quorlan {
namespace {

// Passes over extensions placed before the image data. True at the first byte
// that is not an extension introducer (the minimum code size in a file that
// follows the standard); false when the file ends.
bool PassOverExtensionsBeforeData(HFILE file) {
    uint8_t introducer = 0;
    while (ReadByte(file, &introducer)) {
        if (introducer != gif::kExtensionIntroducer) return true;
        uint8_t label = 0;
        if (!ReadByte(file, &label) || SkipSubBlocks(file) != 1) return false;
    }
    return false;
}

}  // namespace

int32_t ReadImageHeader(FrameDirectory& directory, const char* path, int32_t index, int32_t* width, int32_t* height,
                        uint8_t* table, int32_t* tableBytes, int32_t* left, int32_t* top, int32_t* transparentIndex,
                        int32_t* delay, FrameControl* control) {
    FileGuard file(_lopen(path, kOpenForReading));
    if (!file.isOpen()) return 0;
    *transparentIndex = kDefaultTransparentIndex;
    *delay = kDefaultDelay;
    int32_t foundTransparentIndex = kDefaultTransparentIndex;
    uint16_t foundDelay = kDefaultDelay;
    if (LocateImageFrom(directory, path, file.get(), index, &foundTransparentIndex, &foundDelay, control) < 0)
        return 0;
    *delay = foundDelay;
    *transparentIndex = foundTransparentIndex;

    uint8_t descriptor[gif::kImageDescriptorFieldBytes];
    if (!ReadExactly(file.get(), descriptor, gif::kImageDescriptorFieldBytes)) return 0;
    *left = gif::LittleEndian16(descriptor);
    *top = gif::LittleEndian16(descriptor + 2);
    *width = gif::LittleEndian16(descriptor + 4);
    *height = gif::LittleEndian16(descriptor + 6);
    uint8_t packed = descriptor[8];
    control->interlaced = (packed & gif::kInterlaceFlag) ? 1 : 0;
    *tableBytes = 0;
    if (packed & gif::kColourTableFlag) {
        *tableBytes = gif::ColourTableBytes(packed);
        if (!ReadExactly(file.get(), table, *tableBytes)) return 0;
    }
    return PassOverExtensionsBeforeData(file.get()) ? 1 : 0;
}

}  // namespace quorlan
