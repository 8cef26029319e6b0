// The blocks of a GIF file as records with named fields, and how each
// record comes from its block's bytes (the offsets in gifformat/GifLayout.h).
// Every field is bounded by the bits that hold it, so a record read from any
// bytes is within the limits written beside its fields.
#ifndef QUORLAN_GIFFORMAT_BLOCKRECORDS_H
#define QUORLAN_GIFFORMAT_BLOCKRECORDS_H

#include <stdint.h>

#include "gifformat/GifLayout.h"

namespace quorlan::gif {

// The logical screen descriptor. tableBits comes from the size field whether
// or not the flag says a global table follows.
struct ScreenDescriptor {
    int32_t width = 0;   // 0 to 65535
    int32_t height = 0;  // 0 to 65535
    bool hasGlobalTable = false;
    int32_t tableBits = 1;  // 1 to 8 bits per entry: 2^tableBits entries
};

// The data sub-block of a graphic control extension.
struct GraphicControl {
    int32_t disposalMethod = 0;  // 0 to 7
    bool transparencyFlag = false;
    uint16_t delay = 0;  // hundredths of a second
    uint8_t transparentIndex = 0;
};

// The fields of an image descriptor after its separator.
struct ImageDescriptor {
    int32_t left = 0;    // 0 to 65535, as are top, width and height
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool hasLocalTable = false;
    int32_t localTableBits = 1;  // 1 to 8, from the size field whether or not a table follows
    bool interlaced = false;
};

// The bytes a colour table of 2^bits entries takes.
constexpr int32_t TableBytesOfBits(int32_t bits) { return 3 << bits; }

inline int32_t GlobalTableBytes(const ScreenDescriptor& screen) {
    return screen.hasGlobalTable ? TableBytesOfBits(screen.tableBits) : 0;
}

inline int32_t LocalTableBytes(const ImageDescriptor& image) {
    return image.hasLocalTable ? TableBytesOfBits(image.localTableBits) : 0;
}

// From the screen descriptor's kScreenDescriptorBytes.
inline ScreenDescriptor ParseScreenDescriptor(const uint8_t* fields) {
    ScreenDescriptor screen;
    screen.width = LittleEndian16(fields + kScreenWidthAt);
    screen.height = LittleEndian16(fields + kScreenHeightAt);
    const uint8_t packed = fields[kScreenPackedAt];
    screen.hasGlobalTable = (packed & kColourTableFlag) != 0;
    screen.tableBits = ColourTableBits(packed);
    return screen;
}

// From the kImageDescriptorFieldBytes after the separator.
inline ImageDescriptor ParseImageDescriptor(const uint8_t* fields) {
    ImageDescriptor image;
    image.left = LittleEndian16(fields + kImageLeftAt);
    image.top = LittleEndian16(fields + kImageTopAt);
    image.width = LittleEndian16(fields + kImageWidthAt);
    image.height = LittleEndian16(fields + kImageHeightAt);
    const uint8_t packed = fields[kImagePackedAt];
    image.hasLocalTable = (packed & kColourTableFlag) != 0;
    image.localTableBits = ColourTableBits(packed);
    image.interlaced = (packed & kInterlaceFlag) != 0;
    return image;
}

// From the kGraphicControlDataBytes of the data sub-block; the user input
// and reserved bits of the packed byte play no part.
inline GraphicControl ParseGraphicControl(const uint8_t* data) {
    GraphicControl control;
    const uint8_t packed = data[kControlPackedAt];
    control.disposalMethod = (packed >> kDisposalShift) & kDisposalMask;
    control.transparencyFlag = (packed & kTransparencyFlag) != 0;
    control.delay = static_cast<uint16_t>(LittleEndian16(data + kControlDelayAt));
    control.transparentIndex = data[kControlTransparentIndexAt];
    return control;
}

// The looping count, 0 to 65535, from the kLoopSubBlockBytes of the looping
// extension's second sub-block.
inline int32_t ParseLoopCount(const uint8_t* subBlock) { return LittleEndian16(subBlock + kLoopCountAt); }

}  // namespace quorlan::gif

#endif
