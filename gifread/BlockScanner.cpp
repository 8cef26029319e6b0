#include "gifread/BlockScanner.h"

#include "gifformat/BlockRecords.h"
#include "gifformat/GifLayout.h"
#include "gifread/BlockParsers.h"
#include "gifread/BlockWalker.h"
#include "gifread/FileBytes.h"

namespace quorlan {
namespace {

// From the byte after the separator: passes over the descriptor, the local
// colour table, the extensions that stand before the minimum code size (as
// the frame readers pass them), that byte and the image data, raising
// largestLocalTableBits to the local table's bits per entry and setting
// descriptorWhole once the descriptor is read. Done only when the image is
// complete.
Result SkipImage(HFILE file, int32_t* largestLocalTableBits, bool* descriptorWhole) {
    gif::ImageDescriptor image;
    Result result = ReadImageDescriptor(file, &image);
    if (!result.ok()) return result;
    *descriptorWhole = true;
    if (image.hasLocalTable && image.localTableBits > *largestLocalTableBits)
        *largestLocalTableBits = image.localTableBits;
    if (!(result = Move(file, gif::LocalTableBytes(image))).ok()) return result;
    uint8_t minimumCodeSize = 0;
    if (!(result = PassOverExtensions(file, &minimumCodeSize, nullptr)).ok()) return result;
    return SkipSubBlocks(file);
}

// Carries a graphic control extension's delay and transparent index, and
// reports its disposal method and transparency flag.
void TakeGraphicControl(const gif::GraphicControl& extension, CarriedControl* carried, FrameControl* control) {
    carried->met = true;
    carried->delay = extension.delay;
    carried->transparentIndex = extension.transparentIndex;
    control->disposalMethod = extension.disposalMethod;
    control->transparencyFlag = extension.transparencyFlag;
    control->hasControlExtension = true;
}

// Where a scan begins: the image whose walk begins at the file's position
// and what is carried into it.
struct ScanStart {
    int32_t image = 0;
    CarriedControl carried;
};

// The result of a scan: the image reached (when found) or the images passed
// over completely, the bits per entry of the largest local colour table among
// the images passed over (0 without one), how the walk ended (Done when it
// reached the wanted image, else the end of the file or a failed call),
// whether the file ended inside an image whose descriptor is whole, whether
// a trailer byte stood at a block boundary, what the walk carried, and the
// frame control facts met since the last image passed over (they do not
// carry over).
struct ScanResult {
    int32_t images = 0;
    int32_t largestLocalTableBits = 0;
    Result ended;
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
    for (;;) {
        const int32_t offset = atWalkStart && recording ? _llseek(file, 0, kSeekFromCurrent) : 0;
        if (offset < 0) {
            result.ended = FailedCall();
            return result;
        }
        BlockStart block;
        const Result read = ReadBlockStart(file, &block);
        // The walk begins at the first byte, even one whose label is missing.
        if (atWalkStart && (read.ok() || block.kind == BlockKind::kExtension)) {
            atWalkStart = false;
            walkStart.offset = offset;
            walkStart.firstByte = block.byte;
            walkStart.carried = result.carried;
            if (recording) RecordWalkStart(*directory, result.images, walkStart);
        }
        if (!read.ok()) {
            result.ended = read;
            return result;
        }
        Result passed = Done();
        if (block.kind == BlockKind::kExtension && block.label == gif::kGraphicControlLabel) {
            gif::GraphicControl extension;
            passed = ReadGraphicControl(file, &extension);
            if (passed.ok()) TakeGraphicControl(extension, &result.carried, &result.control);
        } else if (block.kind == BlockKind::kExtension) {
            passed = SkipSubBlocks(file);
        } else if (block.kind == BlockKind::kImage) {
            if (result.images == wanted) {
                if (recording) RecordFound(*directory, wanted, walkStart);
                return result;
            }
            bool descriptorWhole = false;
            passed = SkipImage(file, &result.largestLocalTableBits, &descriptorWhole);
            if (passed.ok()) {
                ++result.images;
                result.control = FrameControl();
                atWalkStart = true;
            } else {
                result.endedInImage = descriptorWhole;
            }
        } else if (block.byte == gif::kTrailer) {
            result.trailer = true;
        }
        if (!passed.ok()) {
            result.ended = passed;
            return result;
        }
    }
}

// Opens the walk from the start: moves past the screen descriptor and the
// global colour table, the signature unexamined. Done, or how the file ended
// or failed first.
Result PassScreen(HFILE file) {
    if (_llseek(file, gif::kSignatureBytes, kSeekFromStart) == -1) return FailedCall();
    gif::ScreenDescriptor screen;
    const Result result = ReadScreenDescriptor(file, &screen);
    return result.ok() ? Move(file, gif::GlobalTableBytes(screen)) : result;
}

// What a walk to an image reports: the carried values in the variables (kept
// as the caller set them when none was met) and the frame control facts.
Result Report(const ScanResult& scan, int32_t* transparentIndex, uint16_t* delay, FrameControl* control) {
    if (scan.carried.met) {
        *transparentIndex = scan.carried.transparentIndex;
        *delay = scan.carried.delay;
    }
    *control = scan.control;
    return scan.ended.ok() ? Done() : Failed(kReadWriteNoSuchImage);
}

// The walk from the start to image index.
Result LocateFromStart(HFILE file, int32_t index, FrameDirectory* directory, int32_t* transparentIndex,
                       uint16_t* delay, FrameControl* control) {
    *control = FrameControl();
    if (index < 0 || !PassScreen(file).ok()) return Failed(kReadWriteNoSuchImage);
    return Report(ScanBlocks(file, ScanStart(), index, directory), transparentIndex, delay, control);
}

// Moves the file to the checkpoint's offset when that offset holds the byte
// the scan read there.
bool ReachCheckpoint(HFILE file, const Checkpoint& checkpoint) {
    uint8_t byte = 0;
    return _llseek(file, checkpoint.offset, kSeekFromStart) == checkpoint.offset && ReadOne(file, &byte).ok() &&
           byte == checkpoint.firstByte && _llseek(file, checkpoint.offset, kSeekFromStart) == checkpoint.offset;
}

}  // namespace

Result CountImagesIn(HFILE file, const char* path, int32_t* imageCount, int32_t* largestLocalTableBits,
                     FrameDirectory* directory, FileEnding* ending) {
    *largestLocalTableBits = 0;
    if (directory != nullptr) ForgetDirectory(*directory);
    FileIdentity identity;
    if (directory != nullptr &&
        (IdentifyFile(file, &identity) != 1 || !StartDirectory(*directory, path, identity)))
        directory = nullptr;
    gif::ScreenDescriptor screen;
    Result result = ReadHeader(file, &screen);
    if (IsEndOfFile(result)) {
        // Cut inside the screen descriptor.
        if (ending != nullptr) *ending = FileEnding{true, false, 0, false};
        *imageCount = 0;
        return Done();
    }
    if (!result.ok() || !(result = Move(file, gif::GlobalTableBytes(screen))).ok()) return result;
    // The walk passes the global colour table by moving the position, maybe
    // past the end: the header is whole when the file reaches that far.
    const int32_t headerEnd = ending != nullptr ? _llseek(file, 0, kSeekFromCurrent) : 0;
    if (headerEnd < 0) return FailedCall();
    const ScanResult scan = ScanBlocks(file, ScanStart(), -1, directory);
    *largestLocalTableBits = scan.largestLocalTableBits;
    if (!IsEndOfFile(scan.ended)) return scan.ended;
    if (ending != nullptr) {
        const int32_t size = _llseek(file, 0, kSeekFromEnd);
        if (size < 0) return FailedCall();
        *ending = FileEnding{true, size >= headerEnd, scan.images + (scan.endedInImage ? 1 : 0), scan.trailer};
    }
    *imageCount = scan.images;
    return Done();
}

Result LocateImageFrom(FrameDirectory& directory, const char* path, HFILE file, int32_t index,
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
        return Report(ScanBlocks(file, start, index, &directory), transparentIndex, delay, control);
    }
    // Any doubt: the walk from the start, recording anew for this file.
    const bool recording = identified && StartDirectory(directory, path, identity);
    if (!recording) ForgetDirectory(directory);
    return LocateFromStart(file, index, recording ? &directory : nullptr, transparentIndex, delay, control);
}

}  // namespace quorlan
