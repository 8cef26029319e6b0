#include "gifwrite/FrameWriter.h"

#include <memory>
#include <new>

#include "gifformat/GifLayout.h"
#include "gifformat/HostRowLayout.h"
#include "gifwrite/ByteOutput.h"
#include "gifwrite/FrameRollback.h"
#include "gifwrite/LzwEncoder.h"
#include "gifwrite/PalettePreparation.h"
#include "gifwrite/RowUnpacking.h"
#include "gifwrite/ScopedReducerObjects.h"
#include "gifwrite/WriteLimits.h"
#include "host/ReducerCalls.h"
#include "platform/FileCalls.h"
#include "platform/FileGuard.h"

namespace quorlan {
namespace {

// What the host calls a frame: its size and type as GetSize and GetType said.
struct FrameShape {
    int32_t width;
    int32_t height;
    int32_t imageType;
};

// After a file header the context holds 2, 16 or 256 triples for 1, 4 or 8
// table bits. Anything else (a context that only read files holds 4-byte
// entries) would overrun the local table and mis-size the codes.
bool HoldsWrittenHeader(const ReadWriteContext& ctx) {
    const bool knownBits = ctx.bitsPerPixel == 1 || ctx.bitsPerPixel == 4 || ctx.bitsPerPixel == 8;
    return knownBits && ctx.paletteBytes == (3 << ctx.bitsPerPixel);
}

// The row buffers are sized from the logical screen, so no frame may be wider.
bool FrameAccepted(const ReadWriteContext& ctx, const FrameShape& frame, int32_t useGlobalPalette,
                   int32_t paletteMode, const uint8_t* suppliedPalette) {
    if (!HoldsWrittenHeader(ctx)) return false;
    if (frame.imageType != ctx.imageType) return false;
    if (!FitsGifDimension(frame.width) || !FitsGifDimension(frame.height)) return false;
    if (frame.width > ctx.width) return false;
    const bool reducedToLocalTable = frame.imageType == kImageTrueColour && useGlobalPalette == 0;
    return !reducedToLocalTable || CanReduce(paletteMode, suppliedPalette);
}

// The context's disposal method (0 to 3), no user input, transparency flag
// when transparentIndex is a colour index; its low byte is written either way.
void AssembleControlExtension(uint8_t* out, int32_t disposal, int32_t delay, int32_t transparentIndex) {
    const bool transparent = transparentIndex >= 0 && transparentIndex <= 255;
    out[0] = gif::kExtensionIntroducer;
    out[1] = gif::kGraphicControlLabel;
    out[2] = gif::kGraphicControlDataBytes;
    out[3] = static_cast<uint8_t>(disposal << 2 | (transparent ? 1 : 0));
    gif::StoreLittleEndian16(out + 4, delay);
    out[6] = static_cast<uint8_t>(transparentIndex & 0xFF);
    out[7] = gif::kBlockTerminator;
}

// The low bits hold the file's table bits even when no local table follows;
// never interlaced, never sorted.
void AssembleImageDescriptor(uint8_t* out, int32_t left, int32_t top, const FrameShape& frame,
                             int32_t bitsPerPixel, bool localTable) {
    out[0] = gif::kImageSeparator;
    gif::StoreLittleEndian16(out + 1, left);
    gif::StoreLittleEndian16(out + 3, top);
    gif::StoreLittleEndian16(out + 5, frame.width);
    gif::StoreLittleEndian16(out + 7, frame.height);
    out[9] = static_cast<uint8_t>(((bitsPerPixel - 1) & 0x07) | (localTable ? gif::kColourTableFlag : 0x00));
}

// GIF codes need at least 2 bits, so two-colour frames are coded as four.
uint8_t MinimumCodeSize(int32_t bitsPerPixel) { return static_cast<uint8_t>(bitsPerPixel == 1 ? 2 : bitsPerPixel); }

// Declared so that they are released in the order indexRow, sourceRow,
// localTable, encoder.
struct FrameStorage {
    std::unique_ptr<LzwEncoder> encoder;
    std::unique_ptr<uint8_t[]> localTable;
    std::unique_ptr<uint8_t[]> sourceRow;
    std::unique_ptr<uint8_t[]> indexRow;
};

struct RowCoding {
    ImageSource* image;
    ProgressObserver* progress;
    FrameShape frame;
    ReducerHandle colourMap;  // turns true-colour rows into indices
    FrameStorage& storage;
};

// Fetches, converts, reports and codes every row from the top down. Fails at
// a cancel, a conversion the reducer refused or a short write.
Result CodeRows(const RowCoding& coding) {
    const FrameShape& frame = coding.frame;
    uint8_t* sourceRow = coding.storage.sourceRow.get();
    uint8_t* indexRow = coding.storage.indexRow.get();
    for (int32_t j = 0; j < frame.height; ++j) {
        coding.image->GetRow(0, 0, frame.height - 1 - j, sourceRow);
        const uint8_t* indices = indexRow;
        if (frame.imageType == kImageTrueColour) {
            if (!MapRow(sourceRow, indexRow, coding.colourMap)) return Failed(kReadWriteReducerFailed);
        } else {
            indices = UnpackRow(frame.imageType, sourceRow, frame.width, indexRow);
        }
        if (coding.progress != nullptr && coding.progress->Step(j, frame.height) == 0)
            return Failed(kReadWriteHostRefused);
        const Result coded = EncodeRow(*coding.storage.encoder, indices, frame.width);
        if (!coded.ok()) return coded;
    }
    return Done();
}

// A later frame goes over the trailer that the previous one left
// (AppendOverTheTrailerOnly in gifformat/DeliberateBehaviours.h); a file that
// ends otherwise reads as damaged where that frame, nextImage, would begin.
Result EndsWithTrailer(HFILE file, int32_t nextImage) {
    uint8_t last = 0;
    const int32_t got = _llseek(file, -1, kSeekFromEnd) == -1 ? 0 : _lread(file, &last, 1);
    if (got < 0) return FailedInFile(kReadWriteCannotOpen);
    return got == 1 && last == gif::kTrailer ? Done() : Damaged(file, nextImage);
}

// A close that failed may have lost part of the frame, so the file is put
// back as it was through a handle of its own.
void TakeBackFrame(const char* path, int32_t lengthOnEntry, bool overwritesTrailer) {
    FileGuard file(_lopen(path, kOpenForWriting));
    if (!file.isOpen()) return;
    FrameRollback rollback(file.get());
    rollback.Arm(lengthOnEntry, overwritesTrailer);
}

}  // namespace

Result WriteAnimGIFframe(const char* path, ImageSource* image, int32_t useGlobalPalette, int32_t left,
                         int32_t top, int32_t delay, int32_t transparentIndex, int32_t paletteMode,
                         const uint8_t* suppliedPalette, ProgressObserver* progress, ReadWriteContext& ctx) {
    // The first frame follows the header; every later one replaces the
    // trailer, which it reads first through the same handle.
    const bool overwritesTrailer = ctx.frameNumber != 0;
    FileGuard file(_lopen(path, overwritesTrailer ? kOpenForReadWrite : kOpenForWriting));
    if (!file.isOpen()) return FailedInFile(kReadWriteCannotOpen);
    if (overwritesTrailer) {
        const Result trailer = EndsWithTrailer(file.get(), ctx.frameNumber);
        if (!trailer.ok()) return trailer;
    }
    FrameRollback rollback(file.get());

    const int32_t lengthOnEntry = _llseek(file.get(), 0, kSeekFromEnd);
    if (lengthOnEntry == -1) return FailedInFile(kReadWriteCannotWrite);
    if (overwritesTrailer && _llseek(file.get(), -1, kSeekFromEnd) == -1) return FailedInFile(kReadWriteCannotWrite);

    FrameShape frame{0, 0, 0};
    image->GetSize(0, 0, &frame.width, &frame.height);
    image->GetType(0, 0, &frame.imageType);
    if (!FrameAccepted(ctx, frame, useGlobalPalette, paletteMode, suppliedPalette))
        return Failed(kReadWriteInvalidArgument);

    FrameStorage storage;
    ScopedColourMap frameColourMap;
    ScopedWorkspace workspace;
    storage.localTable.reset(new (std::nothrow) uint8_t[gif::kMaxColourTableBytes]);
    if (!storage.localTable) return Failed(kReadWriteOutOfMemory);
    const Result workspaceMade = workspace.Make();
    if (!workspaceMade.ok()) return workspaceMade;

    rollback.Arm(lengthOnEntry, overwritesTrailer);
    uint8_t control[gif::kGraphicControlBlockBytes];
    AssembleControlExtension(control, ctx.frameDisposal, delay, transparentIndex);
    if (!WriteAll(file.get(), control, gif::kGraphicControlBlockBytes)) return FailedInFile(kReadWriteCannotWrite);

    // A true-colour frame's map keeps its transparent entry free, on either table.
    const bool localTable = useGlobalPalette == 0;
    const PaletteRequest request{image,       frame.imageType, frame.width,         frame.height,
                                 paletteMode, suppliedPalette, workspace.Address(), transparentIndex};
    Result table = Done();
    if (localTable)
        table = PrepareLocalPalette(request, ctx, storage.localTable.get(), frameColourMap.Receiver());
    else if (frame.imageType == kImageTrueColour)
        table = MapGlobalTableForFrame(request, ctx, frameColourMap.Receiver());
    if (!table.ok()) return table;

    uint8_t descriptor[gif::kImageDescriptorBlockBytes];
    AssembleImageDescriptor(descriptor, left, top, frame, ctx.bitsPerPixel, localTable);
    const uint8_t minCodeSize = MinimumCodeSize(ctx.bitsPerPixel);
    if (!WriteAll(file.get(), descriptor, gif::kImageDescriptorBlockBytes) ||
        (localTable && !WriteAll(file.get(), storage.localTable.get(), ctx.paletteBytes)) ||
        !WriteAll(file.get(), &minCodeSize, 1))
        return FailedInFile(kReadWriteCannotWrite);

    storage.encoder.reset(new (std::nothrow) LzwEncoder);
    if (!storage.encoder) return Failed(kReadWriteOutOfMemory);
    StartImageData(*storage.encoder, file.get(), minCodeSize);
    storage.sourceRow.reset(new (std::nothrow) uint8_t[HostRowBytes(ctx.width * 3)]());
    if (!storage.sourceRow) return Failed(kReadWriteOutOfMemory);
    storage.indexRow.reset(new (std::nothrow) uint8_t[HostRowBytes(ctx.width)]());
    if (!storage.indexRow) return Failed(kReadWriteOutOfMemory);

    // A frame on the global table without a map of its own maps with the header's.
    const bool ownMap = localTable || frameColourMap.Handle() != 0;
    const ReducerHandle rowMap = ownMap ? frameColourMap.Handle() : ctx.colourMap;
    if (progress != nullptr) progress->Begin();
    const Result rowsCoded = CodeRows(RowCoding{image, progress, frame, rowMap, storage});
    if (progress != nullptr) progress->End();
    if (!rowsCoded.ok()) return rowsCoded;
    const Result finished = FinishImageData(*storage.encoder);
    if (!finished.ok()) return finished;
    // The file calls hold small writes back; a full disk shows at the
    // flush, while the frame can still be taken back.
    if (FlushFile(file.get()) != 1) return FailedInFile(kReadWriteCannotWrite);

    rollback.Keep();
    if (!file.Close()) {
        // The close's error, before the take-back makes file calls of its own.
        const Result closeFailed = FailedInFile(kReadWriteCannotWrite);
        TakeBackFrame(path, lengthOnEntry, overwritesTrailer);
        return closeFailed;
    }
    ctx.frameNumber += 1;
    return Done();
}

}  // namespace quorlan
