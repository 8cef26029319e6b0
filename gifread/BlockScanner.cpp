#include "gifread/BlockScanner.h"

#include <string.h>

#include "gifread/GifFormat.h"
#include "platform/FileGuard.h"

namespace quorlan {
namespace {

// The graphic control data the scan keeps: packed fields, delay (2 bytes),
// transparent index, and the byte that would follow in a longer extension.
constexpr int32_t kGraphicControlBufferBytes = 5;

// What one step of the scan met. A failed read or seek is kept apart from the
// end of the file, so an unreadable file never passes for a short one.
enum class Step { kDone, kEnd, kError };

Step ReadOne(HFILE file, uint8_t* byte) {
    int32_t got = _lread(file, byte, 1);
    return got == 1 ? Step::kDone : got == 0 ? Step::kEnd : Step::kError;
}

Step Move(HFILE file, int32_t bytes) {
    return _llseek(file, bytes, kSeekFromCurrent) == -1 ? Step::kError : Step::kDone;
}

Step SkipBlocks(HFILE file) {
    uint8_t size = 0;
    do {
        Step step = ReadOne(file, &size);
        if (step != Step::kDone) return step;
        if (Move(file, size) != Step::kDone) return Step::kError;
    } while (size != 0);
    return Step::kDone;
}

// From the screen descriptor's packed byte: passes over the background index,
// the aspect ratio and the global colour table.
Step SkipRestOfScreen(HFILE file, uint8_t packed) {
    int32_t tableBytes = (packed & gif::kColourTableFlag) ? gif::ColourTableBytes(packed) : 0;
    return Move(file, tableBytes + 2);
}

// From the byte after the separator: passes over the descriptor, the local
// colour table, the minimum code size and the image data, raising
// largestLocalTableBits to the local table's bits per entry. kDone only when
// the image is complete.
Step SkipImage(HFILE file, int32_t* largestLocalTableBits) {
    uint8_t packed = 0;
    if (Move(file, 8) != Step::kDone) return Step::kError;
    Step step = ReadOne(file, &packed);
    if (step != Step::kDone) return step;
    int32_t tableBytes = 0;
    if (packed & gif::kColourTableFlag) {
        tableBytes = gif::ColourTableBytes(packed);
        if (gif::ColourTableBits(packed) > *largestLocalTableBits)
            *largestLocalTableBits = gif::ColourTableBits(packed);
    }
    if (Move(file, tableBytes + 1) != Step::kDone) return Step::kError;
    return SkipBlocks(file);
}

// Reads one graphic control extension's first sub-block (the label already
// read) and reports its delay, transparent index, disposal method and
// transparency flag. Its terminator is left for the scan, which passes over it
// as a stray byte.
Step ReadGraphicControl(HFILE file, int32_t* transparentIndex, uint16_t* delay, FrameControl* control) {
    uint8_t size = 0;
    Step step = ReadOne(file, &size);
    if (step != Step::kDone) return step;
    uint8_t data[kGraphicControlBufferBytes];
    memset(data, 0, sizeof data);
    int32_t stored = size < kGraphicControlBufferBytes ? size : kGraphicControlBufferBytes;
    if (_lread(file, data, stored) < 0) return Step::kError;
    // Longer extensions than the buffer holds: their extra bytes are passed over.
    if (size > stored && Move(file, size - stored) != Step::kDone) return Step::kError;
    *delay = static_cast<uint16_t>(gif::LittleEndian16(data + 1));
    *transparentIndex = data[3];
    control->disposalMethod = (data[0] >> 2) & 7;
    control->transparencyFlag = data[0] & 1;
    control->hasControlExtension = 1;
    return Step::kDone;
}

// The result of a scan: the images passed over completely, the bits per entry
// of the largest local colour table among the images passed over (0 without
// one), whether the wanted image was reached, and whether a read or seek
// failed on the way.
struct ScanResult {
    int32_t images = 0;
    int32_t largestLocalTableBits = 0;
    bool found = false;
    bool failed = false;
};

// The scan after the global colour table. With wanted >= 0 it stops at that
// image's separator, collecting graphic control values on the way (delay and
// transparent index carry over from earlier images, the frame control facts
// do not); otherwise it runs to the end of the file, counting complete images.
ScanResult ScanBlocks(HFILE file, int32_t wanted, int32_t* transparentIndex, uint16_t* delay,
                      FrameControl* control) {
    bool locating = wanted >= 0;
    ScanResult result;
    Step step = Step::kDone;
    uint8_t byte = 0;
    while ((step = ReadOne(file, &byte)) == Step::kDone) {
        if (byte == gif::kExtensionIntroducer) {
            uint8_t label = 0;
            step = ReadOne(file, &label);
            if (step != Step::kDone) break;
            step = locating && label == gif::kGraphicControlLabel
                       ? ReadGraphicControl(file, transparentIndex, delay, control)
                       : SkipBlocks(file);
            if (step != Step::kDone) break;
        } else if (byte == gif::kImageSeparator) {
            if (result.images == wanted) {
                result.found = true;
                return result;
            }
            step = SkipImage(file, &result.largestLocalTableBits);
            if (step != Step::kDone) break;
            ++result.images;
            if (locating) *control = FrameControl();
        }
    }
    result.failed = step == Step::kError;
    return result;
}

}  // namespace

int32_t SkipSubBlocks(HFILE file) {
    Step step = SkipBlocks(file);
    return step == Step::kDone ? 1 : step == Step::kEnd ? 0 : -1;
}

int32_t CountImages(const char* path, int32_t* largestLocalTableBits) {
    *largestLocalTableBits = 0;
    FileGuard file(_lopen(path, kOpenForReading));
    if (!file.isOpen()) return -1;
    uint8_t signature[gif::kSignatureBytes];
    if (_lread(file.get(), signature, gif::kSignatureBytes) != gif::kSignatureBytes ||
        !gif::IsSignature(signature))
        return -1;
    uint8_t packed = 0;
    if (Move(file.get(), 4) != Step::kDone) return -1;
    Step step = ReadOne(file.get(), &packed);
    if (step == Step::kEnd) return 0;
    if (step == Step::kError || SkipRestOfScreen(file.get(), packed) != Step::kDone) return -1;
    ScanResult scan = ScanBlocks(file.get(), -1, nullptr, nullptr, nullptr);
    *largestLocalTableBits = scan.largestLocalTableBits;
    return scan.failed ? -1 : scan.images;
}

int32_t LocateImage(HFILE file, int32_t index, int32_t* transparentIndex, uint16_t* delay,
                    FrameControl* control) {
    *control = FrameControl();
    if (index < 0) return -1;
    uint8_t packed = 0;
    if (_llseek(file, 0, kSeekFromStart) == -1 || Move(file, 10) != Step::kDone ||
        ReadOne(file, &packed) != Step::kDone || SkipRestOfScreen(file, packed) != Step::kDone)
        return -1;
    return ScanBlocks(file, index, transparentIndex, delay, control).found ? index : -1;
}

}  // namespace quorlan
