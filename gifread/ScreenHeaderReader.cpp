/*
 * Reads the leading blocks of a GIF in file order, each read starting where the one before it
 * ended, and gives up at the first that fails. Outputs stored by then keep their new values.
 */
#include "gifread/ScreenHeaderReader.h"

#include "gifformat/GifLayout.h"
#include "gifread/ExtensionPass.h"
#include "gifread/FileBytes.h"
#include "gifread/ImageTypeForTable.h"

namespace quorlan {

int32_t ReadScreenHeader(HFILE file, int32_t* width, int32_t* height, int32_t* type, uint8_t* table,
                         int32_t* tableBytes, int32_t* loopCount) {
    uint8_t signature[gif::kSignatureBytes];
    if (ReadExactly(file, signature, gif::kSignatureBytes) != Step::kDone || !gif::IsSignature(signature))
        return 0;
    uint8_t screen[gif::kScreenDescriptorBytes];
    if (ReadExactly(file, screen, gif::kScreenDescriptorBytes) != Step::kDone) return 0;
    *width = gif::LittleEndian16(screen);
    *height = gif::LittleEndian16(screen + 2);
    uint8_t packed = screen[4];
    *type = ImageTypeForTableBits(gif::ColourTableBits(packed));
    *tableBytes = 0;
    // Without the flag no table bytes follow, so reading some here would swallow the next block;
    // type comes from the size field either way.
    if (packed & gif::kColourTableFlag) {
        *tableBytes = gif::ColourTableBytes(packed);
        if (ReadExactly(file, table, *tableBytes) != Step::kDone) return 0;
    }
    *loopCount = 1;
    uint8_t next = 0;
    return PassOverExtensions(file, &next, loopCount) == Step::kDone ? 1 : 0;
}

}  // namespace quorlan
