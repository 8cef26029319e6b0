#include "gifread/BlockScanner.h"

#include <string.h>

#include "gifread/GifFormat.h"
#include "platform/FileGuard.h"

namespace quorlan {
namespace {

// The graphic control data the scan keeps: packed fields, delay (2 bytes),
// transparent index, and the byte that would follow in a longer extension.
constexpr int32_t kGraphicControlBufferBytes = 5;

bool ReadByte(HFILE file, uint8_t* byte) { return _lread(file, byte, 1) == 1; }

bool MoveForward(HFILE file, int32_t bytes) { return _llseek(file, bytes, kSeekFromCurrent) != -1; }

// From the screen descriptor's packed byte: passes over the background index,
// the aspect ratio and the global colour table.
bool SkipRestOfScreen(HFILE file, uint8_t packed) {
    int32_t tableBytes = (packed & gif::kColourTableFlag) ? gif::ColourTableBytes(packed) : 0;
    return MoveForward(file, tableBytes + 2);
}

// From the byte after the separator: passes over the descriptor, the local
// colour table, the minimum code size and the image data. True only when the
// image is complete.
bool SkipImage(HFILE file) {
    uint8_t packed = 0;
    if (!MoveForward(file, 8) || !ReadByte(file, &packed)) return false;
    int32_t tableBytes = (packed & gif::kColourTableFlag) ? gif::ColourTableBytes(packed) : 0;
    return MoveForward(file, tableBytes + 1) && SkipSubBlocks(file) == 1;
}

// Reads one graphic control extension's first sub-block (the label already
// read) and reports its delay and transparent index. Its terminator is left
// for the scan, which passes over it as a stray byte. False at the end of the
// file.
bool ReadGraphicControl(HFILE file, int32_t* transparentIndex, uint16_t* delay) {
    uint8_t size = 0;
    if (!ReadByte(file, &size)) return false;
    uint8_t data[kGraphicControlBufferBytes];
    memset(data, 0, sizeof data);
    int32_t stored = size < kGraphicControlBufferBytes ? size : kGraphicControlBufferBytes;
    _lread(file, data, stored);
    // Longer extensions than the buffer holds: their extra bytes are passed over.
    if (size > stored) MoveForward(file, size - stored);
    *delay = static_cast<uint16_t>(gif::LittleEndian16(data + 1));
    *transparentIndex = data[3];
    return true;
}

// The scan after the global colour table. With wanted >= 0 it stops at that
// image's separator and returns wanted, collecting graphic control values on
// the way; otherwise it counts the images passed over completely. Returns the
// count (or -1 when the wanted image was not reached).
int32_t ScanBlocks(HFILE file, int32_t wanted, int32_t* transparentIndex, uint16_t* delay) {
    bool locating = wanted >= 0;
    int32_t images = 0;
    uint8_t byte = 0;
    while (ReadByte(file, &byte)) {
        if (byte == gif::kExtensionIntroducer) {
            uint8_t label = 0;
            if (!ReadByte(file, &label)) break;
            if (locating && label == gif::kGraphicControlLabel) {
                if (!ReadGraphicControl(file, transparentIndex, delay)) break;
            } else if (SkipSubBlocks(file) != 1) {
                break;
            }
        } else if (byte == gif::kImageSeparator) {
            if (images == wanted) return wanted;
            if (!SkipImage(file)) break;
            ++images;
        }
    }
    return locating ? -1 : images;
}

}  // namespace

int32_t SkipSubBlocks(HFILE file) {
    uint8_t size = 0;
    do {
        if (!ReadByte(file, &size) || !MoveForward(file, size)) return 0;
    } while (size != 0);
    return 1;
}

int32_t CountImages(const char* path) {
    FileGuard file(_lopen(path, kOpenForReading));
    if (!file.isOpen()) return -1;
    uint8_t signature[gif::kSignatureBytes];
    if (_lread(file.get(), signature, gif::kSignatureBytes) != gif::kSignatureBytes ||
        !gif::IsSignature(signature))
        return -1;
    uint8_t packed = 0;
    if (!MoveForward(file.get(), 4) || !ReadByte(file.get(), &packed)) return 0;
    if (!SkipRestOfScreen(file.get(), packed)) return 0;
    return ScanBlocks(file.get(), -1, nullptr, nullptr);
}

int32_t LocateImage(HFILE file, int32_t index, int32_t* transparentIndex, uint16_t* delay) {
    if (index < 0) return -1;
    uint8_t packed = 0;
    if (_llseek(file, 0, kSeekFromStart) == -1 || !MoveForward(file, 10) || !ReadByte(file, &packed)) return -1;
    if (!SkipRestOfScreen(file, packed)) return -1;
    return ScanBlocks(file, index, transparentIndex, delay);
}

}  // namespace quorlan
