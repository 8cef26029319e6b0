#include "gifread/BlockScanner.h"

#include <string.h>

#include "gifformat/GifLayout.h"
#include "gifread/ExtensionPass.h"

namespace quorlan {
namespace {

// The graphic control data the scan keeps: packed fields, delay (2 bytes),
// transparent index, and the byte that would follow in a longer extension.
constexpr int32_t kGraphicControlBufferBytes = 5;

// From the screen descriptor's packed byte: passes over the background index,
// the aspect ratio and the global colour table.
Step SkipRestOfScreen(HFILE file, uint8_t packed) {
    int32_t tableBytes = (packed & gif::kColourTableFlag) ? gif::ColourTableBytes(packed) : 0;
    return Move(file, tableBytes + 2);
}

// From the byte after the separator: passes over the descriptor, the local
// colour table, the extensions that stand before the minimum code size (as
// the frame readers pass them), that byte and the image data, raising
// largestLocalTableBits to the local table's bits per entry and setting
// descriptorWhole once the descriptor's packed byte is read. kDone only when
// the image is complete.
Step SkipImage(HFILE file, int32_t* largestLocalTableBits, bool* descriptorWhole) {
    uint8_t packed = 0;
    if (Move(file, 8) != Step::kDone) return Step::kError;
    Step step = ReadOne(file, &packed);
    if (step != Step::kDone) return step;
    *descriptorWhole = true;
    int32_t tableBytes = 0;
    if (packed & gif::kColourTableFlag) {
        tableBytes = gif::ColourTableBytes(packed);
        if (gif::ColourTableBits(packed) > *largestLocalTableBits)
            *largestLocalTableBits = gif::ColourTableBits(packed);
    }
    if (Move(file, tableBytes) != Step::kDone) return Step::kError;
    uint8_t minimumCodeSize = 0;
    if ((step = PassOverExtensions(file, &minimumCodeSize, nullptr)) != Step::kDone) return step;
    return SkipSubBlocks(file);
}

// Passes over one graphic control extension (the label already read),
// carrying its delay and transparent index and reporting its disposal method
// and transparency flag. Its first sub-block holds the data; the sub-blocks
// after it, up to the terminator, are passed over as any extension's are. A
// first size byte of 0 ends it (EmptyFirstSubBlockEnds in
// gifformat/DeliberateBehaviours.h).
Step PassGraphicControl(HFILE file, CarriedControl* carried, FrameControl* control) {
    uint8_t size = 0;
    Step step = ReadOne(file, &size);
    if (step != Step::kDone) return step;
    uint8_t data[kGraphicControlBufferBytes];
    memset(data, 0, sizeof data);
    int32_t stored = size < kGraphicControlBufferBytes ? size : kGraphicControlBufferBytes;
    // A short extension is taken as far as it goes: the rest stays zero.
    if (ReadExactly(file, data, stored) == Step::kError) return Step::kError;
    // Longer extensions than the buffer holds: their extra bytes are passed over.
    if (size > stored && Move(file, size - stored) != Step::kDone) return Step::kError;
    carried->met = true;
    carried->delay = static_cast<uint16_t>(gif::LittleEndian16(data + 1));
    carried->transparentIndex = data[3];
    control->disposalMethod = (data[0] >> 2) & 7;
    control->transparencyFlag = (data[0] & 1) != 0;
    control->hasControlExtension = true;
    return size == 0 ? Step::kDone : SkipSubBlocks(file);
}

// Where a scan begins: the image whose walk begins at the file's position
// and what is carried into it.
struct ScanStart {
    int32_t image = 0;
    CarriedControl carried;
};

// The result of a scan: the image reached (when found) or the images passed
// over completely, the bits per entry of the largest local colour table among
// the images passed over (0 without one), whether the wanted image was
// reached, whether a read or seek failed on the way, whether the file ended
// inside an image whose descriptor is whole, whether a trailer byte stood at
// a block boundary, what the walk carried, and the frame control facts met
// since the last image passed over (they do not carry over).
struct ScanResult {
    int32_t images = 0;
    int32_t largestLocalTableBits = 0;
    bool found = false;
    bool failed = false;
    bool endedInImage = false;
    bool trailer = false;
    CarriedControl carried;
    FrameControl control;
};

// The scan from a walk start (after the global colour table, or after an
// image's data). With wanted >= 0 it stops at that image's separator; otherwise
// it runs to the end of the file, counting complete images. Both walk every
// block by the same rule (CountedFramesReadable in
// gifformat/DeliberateBehaviours.h), and any other byte, a trailer included,
// is passed over (ImagesAfterTheTrailer). With a directory, each image's walk
// start is recorded.
ScanResult ScanBlocks(HFILE file, const ScanStart& start, int32_t wanted, FrameDirectory* directory) {
    const bool recording = directory != nullptr;
    bool atWalkStart = true;
    Checkpoint walkStart;
    ScanResult result;
    result.images = start.image;
    result.carried = start.carried;
    Step step = Step::kDone;
    uint8_t byte = 0;
    for (;;) {
        const int32_t offset = atWalkStart && recording ? _llseek(file, 0, kSeekFromCurrent) : 0;
        if (offset < 0) {
            step = Step::kError;
            break;
        }
        if ((step = ReadOne(file, &byte)) != Step::kDone) break;
        if (atWalkStart) {
            atWalkStart = false;
            walkStart.offset = offset;
            walkStart.firstByte = byte;
            walkStart.carried = result.carried;
            if (recording) RecordWalkStart(*directory, result.images, walkStart);
        }
        if (byte == gif::kExtensionIntroducer) {
            uint8_t label = 0;
            step = ReadOne(file, &label);
            if (step != Step::kDone) break;
            step = label == gif::kGraphicControlLabel ? PassGraphicControl(file, &result.carried, &result.control)
                                                       : SkipSubBlocks(file);
            if (step != Step::kDone) break;
        } else if (byte == gif::kImageSeparator) {
            if (result.images == wanted) {
                result.found = true;
                if (recording) RecordFound(*directory, wanted, walkStart);
                return result;
            }
            bool descriptorWhole = false;
            step = SkipImage(file, &result.largestLocalTableBits, &descriptorWhole);
            if (step != Step::kDone) {
                result.endedInImage = descriptorWhole;
                break;
            }
            ++result.images;
            result.control = FrameControl();
            atWalkStart = true;
        } else if (byte == gif::kTrailer) {
            result.trailer = true;
        }
    }
    result.failed = step == Step::kError;
    return result;
}

// Opens the walk from the start: moves past the screen descriptor and the
// global colour table. False when the file ends or fails first.
bool PassScreen(HFILE file) {
    uint8_t packed = 0;
    return _llseek(file, 0, kSeekFromStart) != -1 && Move(file, 10) == Step::kDone &&
           ReadOne(file, &packed) == Step::kDone && SkipRestOfScreen(file, packed) == Step::kDone;
}

// What a walk to an image reports: the carried values in the variables (kept
// as the caller set them when none was met) and the frame control facts.
int32_t Report(const ScanResult& scan, int32_t index, int32_t* transparentIndex, uint16_t* delay,
               FrameControl* control) {
    if (scan.carried.met) {
        *transparentIndex = scan.carried.transparentIndex;
        *delay = scan.carried.delay;
    }
    *control = scan.control;
    return scan.found ? index : -1;
}

// The walk from the start to image index.
int32_t LocateFromStart(HFILE file, int32_t index, FrameDirectory* directory, int32_t* transparentIndex,
                        uint16_t* delay, FrameControl* control) {
    *control = FrameControl();
    if (index < 0 || !PassScreen(file)) return -1;
    return Report(ScanBlocks(file, ScanStart(), index, directory), index, transparentIndex, delay, control);
}

// Moves the file to the checkpoint's offset when that offset holds the byte
// the scan read there.
bool ReachCheckpoint(HFILE file, const Checkpoint& checkpoint) {
    uint8_t byte = 0;
    return _llseek(file, checkpoint.offset, kSeekFromStart) == checkpoint.offset &&
           ReadOne(file, &byte) == Step::kDone && byte == checkpoint.firstByte &&
           _llseek(file, checkpoint.offset, kSeekFromStart) == checkpoint.offset;
}

}  // namespace

int32_t CountImagesIn(HFILE file, const char* path, int32_t* largestLocalTableBits, FrameDirectory* directory,
                      FileEnding* ending) {
    *largestLocalTableBits = 0;
    if (directory != nullptr) ForgetDirectory(*directory);
    FileIdentity identity;
    if (directory != nullptr &&
        (IdentifyFile(file, &identity) != 1 || !StartDirectory(*directory, path, identity)))
        directory = nullptr;
    uint8_t signature[gif::kSignatureBytes];
    if (ReadExactly(file, signature, gif::kSignatureBytes) != Step::kDone || !gif::IsSignature(signature))
        return -1;
    uint8_t packed = 0;
    if (Move(file, 4) != Step::kDone) return -1;
    Step step = ReadOne(file, &packed);
    if (step == Step::kEnd) {
        // Cut inside the screen descriptor.
        if (ending != nullptr) *ending = FileEnding{true, false, 0, false};
        return 0;
    }
    if (step == Step::kError || SkipRestOfScreen(file, packed) != Step::kDone) return -1;
    // The walk passes the global colour table by moving the position, maybe
    // past the end: the header is whole when the file reaches that far.
    const int32_t headerEnd = ending != nullptr ? _llseek(file, 0, kSeekFromCurrent) : 0;
    if (headerEnd < 0) return -1;
    ScanResult scan = ScanBlocks(file, ScanStart(), -1, directory);
    *largestLocalTableBits = scan.largestLocalTableBits;
    if (scan.failed) return -1;
    if (ending != nullptr) {
        const int32_t size = _llseek(file, 0, kSeekFromEnd);
        if (size < 0) return -1;
        *ending = FileEnding{true, size >= headerEnd, scan.images + (scan.endedInImage ? 1 : 0), scan.trailer};
    }
    return scan.images;
}

int32_t LocateImageFrom(FrameDirectory& directory, const char* path, HFILE file, int32_t index,
                        int32_t* transparentIndex, uint16_t* delay, FrameControl* control) {
    // Never found, and no reason to doubt the directory.
    if (index < 0) return LocateFromStart(file, index, nullptr, transparentIndex, delay, control);
    FileIdentity identity;
    const bool identified = IdentifyFile(file, &identity) == 1;
    ScanStart start;
    Checkpoint checkpoint;
    if (identified && DirectoryAnswersFor(directory, path, identity) &&
        NearestCheckpoint(directory, index, &start.image, &checkpoint) && ReachCheckpoint(file, checkpoint)) {
        start.carried = checkpoint.carried;
        return Report(ScanBlocks(file, start, index, &directory), index, transparentIndex, delay, control);
    }
    // Any doubt: the walk from the start, recording anew for this file.
    const bool recording = identified && StartDirectory(directory, path, identity);
    if (!recording) ForgetDirectory(directory);
    return LocateFromStart(file, index, recording ? &directory : nullptr, transparentIndex, delay, control);
}

}  // namespace quorlan
