/*
 * Reads an image descriptor whole before storing any field, so a short read returns its step and
 * leaves the caller's descriptor untouched.
 */
#include "gifread/ImageDescriptor.h"

#include "gifformat/GifLayout.h"

namespace quorlan {

Step ReadImageDescriptor(HFILE file, ImageDescriptor* descriptor) {
    uint8_t fields[gif::kImageDescriptorFieldBytes];
    const Step step = ReadExactly(file, fields, gif::kImageDescriptorFieldBytes);
    if (step != Step::kDone) return step;
    descriptor->left = gif::LittleEndian16(fields);
    descriptor->top = gif::LittleEndian16(fields + 2);
    descriptor->width = gif::LittleEndian16(fields + 4);
    descriptor->height = gif::LittleEndian16(fields + 6);
    const uint8_t packed = fields[8];
    descriptor->interlaced = (packed & gif::kInterlaceFlag) != 0;
    // A packed byte of 0x87 gives 3 << 8 = 768 bytes; without the flag the size bits are ignored.
    descriptor->localTableBytes = (packed & gif::kColourTableFlag) ? gif::ColourTableBytes(packed) : 0;
    return Step::kDone;
}

}  // namespace quorlan
