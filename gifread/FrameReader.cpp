#include "gifread/FrameReader.h"

#include <new>

#include "gifformat/HostRowLayout.h"
#include "gifread/BlockScanner.h"
#include "gifread/ExtensionPass.h"
#include "gifread/FileBytes.h"
#include "gifread/ImageDescriptor.h"
#include "gifread/LzwDecoder.h"
#include "gifread/RowDecoder.h"
#include "gifread/RowPacker.h"
#include "platform/FileGuard.h"

namespace quorlan {
namespace {

// The decoder of one frame, released when the scope ends; null when memory
// ran out.
class DecoderGuard {
public:
    DecoderGuard() : decoder_(new (std::nothrow) LzwDecoder) {}
    ~DecoderGuard() { delete decoder_; }
    DecoderGuard(const DecoderGuard&) = delete;
    DecoderGuard& operator=(const DecoderGuard&) = delete;

    LzwDecoder* get() const { return decoder_; }

private:
    LzwDecoder* decoder_;
};

// The decoded and the packed row, zero-filled, released in that order when
// the scope ends; both null unless both could be taken.
class RowBuffers {
public:
    explicit RowBuffers(int32_t bytes)
        : indexRow_(new (std::nothrow) uint8_t[bytes]()),
          packedRow_(indexRow_ != nullptr ? new (std::nothrow) uint8_t[bytes]() : nullptr) {}
    ~RowBuffers() {
        delete[] indexRow_;
        delete[] packedRow_;
    }
    RowBuffers(const RowBuffers&) = delete;
    RowBuffers& operator=(const RowBuffers&) = delete;

    bool taken() const { return packedRow_ != nullptr; }
    uint8_t* indexRow() const { return indexRow_; }
    uint8_t* packedRow() const { return packedRow_; }

private:
    uint8_t* indexRow_;
    uint8_t* packedRow_;
};

// Finds the context's frame and leaves the file at its minimum code size
// byte, the frame's descriptor in descriptor. False when the frame is
// missing, cut short, or no longer of the context's size.
bool ReachImageData(HFILE file, const char* path, ReadWriteContext& ctx, ImageDescriptor* descriptor) {
    int32_t transparentIndex = 0;
    uint16_t delay = 0;
    FrameControl control;
    if (LocateImageFrom(ctx.directory, path, file, ctx.frameNumber, &transparentIndex, &delay, &control) < 0)
        return false;
    if (ReadImageDescriptor(file, descriptor) != Step::kDone) return false;
    if (descriptor->localTableBytes > 0 && Move(file, descriptor->localTableBytes) != Step::kDone) return false;
    if (descriptor->width != ctx.width || descriptor->height != ctx.height) return false;
    // The byte after the extensions is the minimum code size, which the
    // decoder reads itself.
    uint8_t next = 0;
    return PassOverExtensions(file, &next, nullptr) == Step::kDone && Move(file, -1) == Step::kDone;
}

// Decodes, packs and hands over every row in the file's order, asking
// progress before each; 1 when all rows reached the sink. A row at 8 bits per
// pixel is decoded straight into the packed row. Every row writes the same
// leading bytes of the packed row, so the bytes after the pixels stay as the
// zero-filled allocation left them.
int32_t DeliverRows(LzwDecoder& decoder, const RowBuffers& rows, ImageSink* image, ProgressObserver* progress,
                    const ReadWriteContext& ctx) {
    // Held in locals, which the host's calls cannot be thought to change.
    const int32_t width = ctx.width;
    const int32_t height = ctx.height;
    const int32_t bitsPerPixel = ctx.bitsPerPixel;
    uint8_t* const indexRow = rows.indexRow();
    uint8_t* const packedRow = rows.packedRow();
    uint8_t* const decoded = bitsPerPixel == 8 ? packedRow : indexRow;
    for (int32_t i = 0; i < height; ++i) {
        const int32_t gifRow = decoder.currentRow;
        if (progress != nullptr && !progress->Step(i, height)) return 0;
        if (!DecodeNextRow(decoder, decoded)) return 0;
        if (decoded == indexRow) PackRow(indexRow, width, bitsPerPixel, packedRow);
        image->SetRow(0, 0, height - 1 - gifRow, packedRow);
    }
    return 1;
}

}  // namespace

int32_t ReadAnimGIFframe(const char* path, ImageSink* image, ProgressObserver* progress, ReadWriteContext& ctx) {
    FileGuard file(_lopen(path, kOpenForReading));
    if (!file.isOpen()) return 0;
    ImageDescriptor descriptor;
    if (!ReachImageData(file.get(), path, ctx, &descriptor)) return 0;

    DecoderGuard decoderGuard;
    LzwDecoder* decoder = decoderGuard.get();
    if (decoder == nullptr) return 0;
    decoder->file = file.get();
    decoder->width = ctx.width;
    decoder->height = ctx.height;
    decoder->interlaced = descriptor.interlaced;
    decoder->currentRow = 0;
    decoder->pass = 0;
    if (!StartDecoding(*decoder)) return 0;

    RowBuffers rows(static_cast<int32_t>(HostRowBytes(ctx.width)));
    if (!rows.taken()) return 0;

    if (progress != nullptr) progress->Begin();
    const int32_t delivered = DeliverRows(*decoder, rows, image, progress, ctx);
    if (progress != nullptr) progress->End();
    return delivered;
}

}  // namespace quorlan
