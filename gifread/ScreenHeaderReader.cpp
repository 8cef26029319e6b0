#include "gifread/ScreenHeaderReader.h"

#include "gifread/BlockScanner.h"
#include "gifread/FileBytes.h"
#include "gifread/GifFormat.h"
#include "gifread/ImageTypeForTable.h"

namespace quorlan {
namespace {

// The looping extension's two sub-blocks: the application identifier with its
// authentication code, then the sub-block number and the looping count.
constexpr uint8_t kApplicationIdBytes = 11;
constexpr uint8_t kLoopSubBlockBytes = 3;

// An application extension after its label. The looping count is taken when
// the sub-blocks have the looping extension's sizes; neither the identifier
// nor the sub-block number is compared. A size byte of 0 is the extension's
// terminator, so the extension ends there.
bool ReadApplicationExtension(HFILE file, int32_t* loopCount) {
    uint8_t size = 0;
    if (!ReadByte(file, &size)) return false;
    if (size == kApplicationIdBytes) {
        if (!MoveForward(file, kApplicationIdBytes) || !ReadByte(file, &size)) return false;
        if (size == kLoopSubBlockBytes) {
            uint8_t count[2];
            if (!MoveForward(file, 1) || !ReadExactly(file, count, 2)) return false;
            *loopCount = gif::LittleEndian16(count);
            return SkipSubBlocks(file) == 1;
        }
    }
    if (size == 0) return true;
    return MoveForward(file, size) && SkipSubBlocks(file) == 1;
}

// Passes over the extensions that follow the global colour table. True at the
// first byte that is not an extension introducer; false when the file ends.
bool ReadLeadingExtensions(HFILE file, int32_t* loopCount) {
    uint8_t introducer = 0;
    while (ReadByte(file, &introducer)) {
        if (introducer != gif::kExtensionIntroducer) return true;
        uint8_t label = 0;
        if (!ReadByte(file, &label)) return false;
        bool passed = label == gif::kApplicationLabel ? ReadApplicationExtension(file, loopCount)
                                                      : SkipSubBlocks(file) == 1;
        if (!passed) return false;
    }
    return false;
}

}  // namespace

int32_t ReadScreenHeader(HFILE file, int32_t* width, int32_t* height, int32_t* type, uint8_t* table,
                         int32_t* tableBytes, int32_t* loopCount) {
    uint8_t signature[gif::kSignatureBytes];
    if (!ReadExactly(file, signature, gif::kSignatureBytes) || !gif::IsSignature(signature)) return 0;
    uint8_t screen[gif::kScreenDescriptorBytes];
    if (!ReadExactly(file, screen, gif::kScreenDescriptorBytes)) return 0;
    *width = gif::LittleEndian16(screen);
    *height = gif::LittleEndian16(screen + 2);
    uint8_t packed = screen[4];
    *type = ImageTypeForTableBits(gif::ColourTableBits(packed));
    *tableBytes = 0;
    if (packed & gif::kColourTableFlag) {
        *tableBytes = gif::ColourTableBytes(packed);
        if (!ReadExactly(file, table, *tableBytes)) return 0;
    }
    *loopCount = 1;
    return ReadLeadingExtensions(file, loopCount) ? 1 : 0;
}

}  // namespace quorlan
