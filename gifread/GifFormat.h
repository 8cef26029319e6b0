// Fixed facts of the GIF format as the reader walks it.
#ifndef QUORLAN_GIFREAD_GIFFORMAT_H
#define QUORLAN_GIFREAD_GIFFORMAT_H

#include <stdint.h>

namespace quorlan::gif {

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint8_t kApplicationLabel = 0xFF;

constexpr int32_t kSignatureBytes = 6;        // "GIF8" and two version bytes
constexpr int32_t kScreenDescriptorBytes = 7;  // width, height, packed, background, aspect
constexpr int32_t kImageDescriptorBytes = 9;   // after the separator: left, top, width, height, packed

constexpr int32_t kMaxColourTableBytes = 768;  // 256 triples of red, green, blue

constexpr uint8_t kColourTableFlag = 0x80;  // in the screen's and the image's packed byte
constexpr uint8_t kInterlaceFlag = 0x40;    // in the image's packed byte

inline bool IsSignature(const uint8_t* bytes) {
    return bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' && bytes[3] == '8';
}

// A colour table of 2^(size field + 1) triples.
inline int32_t ColourTableBits(uint8_t packed) { return (packed & 7) + 1; }
inline int32_t ColourTableBytes(uint8_t packed) { return 3 << ColourTableBits(packed); }

inline int32_t LittleEndian16(const uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

}  // namespace quorlan::gif

#endif
