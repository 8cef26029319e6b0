#include "gifread/FrameReader.h"

#include <memory>
#include <new>

#include "context/FileVersion.h"
#include "gifformat/HostRowLayout.h"
#include "gifread/BlockScanner.h"
#include "gifread/ExtensionPass.h"
#include "gifread/FileBytes.h"
#include "gifread/HeldFileReading.h"
#include "gifread/ImageDescriptor.h"
#include "gifread/LzwDecoder.h"
#include "gifread/RowDecoder.h"
#include "gifread/RowPacker.h"
#include "platform/FileGuard.h"

namespace quorlan {
namespace {

// The decoded and the packed row, zero-filled; declared so that they are
// released in the order indexRow, packedRow.
struct RowBuffers {
    std::unique_ptr<uint8_t[]> packedRow;
    std::unique_ptr<uint8_t[]> indexRow;
};

// Finds the context's frame and leaves the file at its minimum code size
// byte, the frame's descriptor in descriptor. False, with the reason, when
// the frame is missing, cut short, or no longer of the context's size.
bool ReachImageData(HFILE file, const char* path, ReadWriteContext& ctx, ImageDescriptor* descriptor) {
    int32_t transparentIndex = 0;
    uint16_t delay = 0;
    FrameControl control;
    if (LocateImageFrom(ctx.directory, path, file, ctx.frameNumber, &transparentIndex, &delay, &control) < 0)
        return Fail(ctx.failure, kReadWriteNoSuchImage);
    if (ReadImageDescriptor(file, descriptor) != Step::kDone) return FailDamaged(ctx.failure, file, ctx.frameNumber);
    if (descriptor->localTableBytes > 0 && Move(file, descriptor->localTableBytes) != Step::kDone)
        return FailDamaged(ctx.failure, file, ctx.frameNumber);
    if (descriptor->width != ctx.width || descriptor->height != ctx.height)
        return Fail(ctx.failure, kReadWriteFrameChanged);
    // The byte after the extensions is the minimum code size, which the
    // decoder reads itself.
    uint8_t next = 0;
    if (PassOverExtensions(file, &next, nullptr) == Step::kDone && Move(file, -1) == Step::kDone) return true;
    return FailDamaged(ctx.failure, file, ctx.frameNumber);
}

// Decodes, packs and hands over every row in the file's order, asking
// progress before each; 1 when all rows reached the sink. A row at 8 bits per
// pixel is decoded straight into the packed row. Every row writes the same
// leading bytes of the packed row, so the bytes after the pixels stay as the
// zero-filled allocation left them.
int32_t DeliverRows(LzwDecoder& decoder, const RowBuffers& rows, ImageSink* image, ProgressObserver* progress,
                    ReadWriteContext& ctx) {
    // Held in locals, which the host's calls cannot be thought to change.
    const int32_t width = ctx.width;
    const int32_t height = ctx.height;
    const int32_t bitsPerPixel = ctx.bitsPerPixel;
    uint8_t* const indexRow = rows.indexRow.get();
    uint8_t* const packedRow = rows.packedRow.get();
    uint8_t* const decoded = bitsPerPixel == 8 ? packedRow : indexRow;
    for (int32_t i = 0; i < height; ++i) {
        const int32_t gifRow = decoder.currentRow;
        if (progress != nullptr && !progress->Step(i, height)) return Fail(ctx.failure, kReadWriteHostRefused);
        if (!DecodeNextRow(decoder, decoded)) return FailDamaged(ctx.failure, decoder.file, ctx.frameNumber);
        if (decoded == indexRow) PackRow(indexRow, width, bitsPerPixel, packedRow);
        image->SetRow(0, 0, height - 1 - gifRow, packedRow);
    }
    return 1;
}

}  // namespace

int32_t ReadAnimGIFframe(const char* path, ImageSink* image, ProgressObserver* progress, ReadWriteContext& ctx) {
    FileGuard file(OpenToRead(path, ctx.held));
    if (!file.isOpen()) return FailInFile(ctx.failure, kReadWriteCannotOpen);
    // The sink was given the header of the frame as it was in the file the
    // frame was selected from; another file's rows do not go under it.
    if (IsOtherVersion(ctx.frameVersion, IdentityOf(file.get()))) return Fail(ctx.failure, kReadWriteFrameChanged);
    ImageDescriptor descriptor;
    if (!ReachImageData(file.get(), path, ctx, &descriptor)) return 0;

    std::unique_ptr<LzwDecoder> decoder(new (std::nothrow) LzwDecoder);
    if (!decoder) return Fail(ctx.failure, kReadWriteOutOfMemory);
    decoder->file = file.get();
    decoder->width = ctx.width;
    decoder->height = ctx.height;
    decoder->interlaced = descriptor.interlaced;
    decoder->currentRow = 0;
    decoder->pass = 0;
    if (!StartDecoding(*decoder)) return FailDamaged(ctx.failure, file.get(), ctx.frameNumber);

    const int64_t rowBytes = HostRowBytes(ctx.width);
    RowBuffers rows;
    rows.indexRow.reset(new (std::nothrow) uint8_t[rowBytes]());
    if (!rows.indexRow) return Fail(ctx.failure, kReadWriteOutOfMemory);
    rows.packedRow.reset(new (std::nothrow) uint8_t[rowBytes]());
    if (!rows.packedRow) return Fail(ctx.failure, kReadWriteOutOfMemory);

    if (progress != nullptr) progress->Begin();
    const int32_t delivered = DeliverRows(*decoder, rows, image, progress, ctx);
    if (progress != nullptr) progress->End();
    return delivered;
}

}  // namespace quorlan
