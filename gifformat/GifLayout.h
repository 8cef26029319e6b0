// Fixed facts of the GIF file layout, shared by reading and writing: block
// sizes, labels, the trailer and the fields of the packed bytes.
#ifndef QUORLAN_GIFFORMAT_GIFLAYOUT_H
#define QUORLAN_GIFFORMAT_GIFLAYOUT_H

#include <stdint.h>

namespace quorlan::gif {

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kBlockTerminator = 0x00;  // the zero size byte that ends a run of data sub-blocks
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint8_t kApplicationLabel = 0xFF;

constexpr int32_t kSignatureBytes = 6;                                          // "GIF8" and two version bytes
constexpr int32_t kScreenDescriptorBytes = 7;                                   // width, height, packed, background, aspect
constexpr int32_t kSignatureAndScreenBytes = kSignatureBytes + kScreenDescriptorBytes;
constexpr int32_t kImageDescriptorFieldBytes = 9;                               // after the separator: left, top, width, height, packed
constexpr int32_t kImageDescriptorBlockBytes = 1 + kImageDescriptorFieldBytes;  // with the separator
// Introducer, label, data size, packed, delay (2 bytes), transparent index, terminator.
constexpr int32_t kGraphicControlDataBytes = 4;
constexpr int32_t kGraphicControlBlockBytes = 3 + kGraphicControlDataBytes + 1;

// The looping extension: an application extension whose first sub-block is
// the identifier with its authentication code, the second the sub-block
// number and the looping count, then the terminator.
constexpr uint8_t kApplicationIdBytes = 11;
constexpr uint8_t kLoopSubBlockBytes = 3;
constexpr int32_t kLoopExtensionBytes = 3 + kApplicationIdBytes + 1 + kLoopSubBlockBytes + 1;

// Where each field lies in its block. The screen descriptor's fields count
// from its first byte, the image descriptor's from the byte after the
// separator, the graphic control's from the first byte of its data sub-block
// and the looping sub-block's from the byte after its size.
constexpr int32_t kScreenWidthAt = 0;
constexpr int32_t kScreenHeightAt = 2;
constexpr int32_t kScreenPackedAt = 4;
constexpr int32_t kImageLeftAt = 0;
constexpr int32_t kImageTopAt = 2;
constexpr int32_t kImageWidthAt = 4;
constexpr int32_t kImageHeightAt = 6;
constexpr int32_t kImagePackedAt = 8;
constexpr int32_t kControlPackedAt = 0;
constexpr int32_t kControlDelayAt = 1;
constexpr int32_t kControlTransparentIndexAt = 3;
constexpr int32_t kLoopCountAt = 1;  // after the sub-block number

constexpr int32_t kMaxColourTableBytes = 768;  // 256 triples of red, green, blue
constexpr int32_t kMaxSubBlockBytes = 255;     // a data sub-block's size byte

// LZW codes are at most 12 bits wide, so they name 0 to 4095.
constexpr int32_t kMaxCodeWidth = 12;
constexpr int32_t kLargestCode = (1 << kMaxCodeWidth) - 1;
constexpr int32_t kLargestMinCodeSize = 8;

constexpr uint8_t kColourTableFlag = 0x80;  // in the screen's and the image's packed byte
constexpr uint8_t kInterlaceFlag = 0x40;    // in the image's packed byte
// In the graphic control's packed byte: the disposal method in bits 2 to 4,
// the transparency flag in bit 0.
constexpr int32_t kDisposalShift = 2;
constexpr uint8_t kDisposalMask = 7;
constexpr uint8_t kTransparencyFlag = 0x01;

// The version bytes are not examined (SignatureIsGif8 in
// gifformat/DeliberateBehaviours.h).
inline bool IsSignature(const uint8_t* bytes) {
    return bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' && bytes[3] == '8';
}

// The bits per entry of a colour table from its size field: 2^(field + 1)
// triples.
inline int32_t ColourTableBits(uint8_t packed) { return (packed & 7) + 1; }

inline int32_t LittleEndian16(const uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

// Stores the low 16 bits of value at out, least significant byte first.
inline void StoreLittleEndian16(uint8_t* out, int32_t value) {
    out[0] = static_cast<uint8_t>(value & 0xFF);
    out[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace quorlan::gif

#endif
