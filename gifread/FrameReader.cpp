#include "gifread/FrameReader.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <new>

#include "context/FileVersion.h"
#include "gifformat/BlockRecords.h"
#include "gifformat/HostRowLayout.h"
#include "gifread/BlockParsers.h"
#include "gifread/BlockScanner.h"
#include "gifread/BlockWalker.h"
#include "gifread/FileBytes.h"
#include "gifread/HeldFileReading.h"
#include "gifread/LzwDecoder.h"
#include "gifread/RowDecoder.h"
#include "gifread/RowPacker.h"
#include "platform/FileGuard.h"

namespace quorlan {
namespace {

// A row of at most this many 8-bit pixels is copied in one load and one
// store of eight bytes.
constexpr int32_t kWordRowPixels = 8;

// The rows of one decoder request, one byte a pixel, with room for the load
// of eight bytes from the last one (none when single rows at 8 bits per pixel
// are decoded straight into the packed row), and the zero-filled row the sink
// is given; declared so that they are released in the order indexRows,
// packedRow.
struct RowBuffers {
    std::unique_ptr<uint8_t[]> packedRow;
    std::unique_ptr<uint8_t[]> indexRows;
};

// The bytes of an eight-byte word that hold the first `pixels` (1 to 8) of
// the bytes it was loaded from, whatever the machine's byte order.
uint64_t LeadingBytesMask(int32_t pixels) {
    const uint64_t all = ~uint64_t{0};
    const int32_t dropped = 8 * (kWordRowPixels - pixels);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return all << dropped;
#else
    return all >> dropped;
#endif
}

// Copies a row of 8-bit pixels. A row of 1 to kWordRowPixels pixels, for
// which narrowMask is LeadingBytesMask(width) (else 0), goes as one word with
// the bytes past its pixels zero, which is what the packed row holds there.
void CopyRow(const uint8_t* from, int32_t width, uint64_t narrowMask, uint8_t* to) {
    if (narrowMask != 0) {
        uint64_t word;
        memcpy(&word, from, sizeof word);
        word &= narrowMask;
        memcpy(to, &word, sizeof word);
        return;
    }
    memcpy(to, from, static_cast<size_t>(width));
}

// Finds the context's frame and leaves the file at its minimum code size
// byte, the frame's descriptor in descriptor: Done, or why not: the frame
// is missing, cut short, or no longer of the context's size.
Result ReachImageData(HFILE file, const char* path, ReadWriteContext& ctx, gif::ImageDescriptor* descriptor) {
    int32_t transparentIndex = 0;
    uint16_t delay = 0;
    FrameControl control;
    const Result located =
        LocateImageFrom(ctx.directory, path, file, ctx.frameNumber, &transparentIndex, &delay, &control);
    if (!located.ok()) return located;
    if (!ReadImageDescriptor(file, descriptor).ok()) return Damaged(file, ctx.frameNumber);
    const int32_t localTableBytes = gif::LocalTableBytes(*descriptor);
    if (localTableBytes > 0 && !Move(file, localTableBytes).ok()) return Damaged(file, ctx.frameNumber);
    if (descriptor->width != ctx.width || descriptor->height != ctx.height) return Failed(kReadWriteFrameChanged);
    // The byte after the extensions is the minimum code size, which the
    // decoder reads itself.
    uint8_t next = 0;
    if (PassOverExtensions(file, &next, nullptr).ok() && Move(file, -1).ok()) return Done();
    return Damaged(file, ctx.frameNumber);
}

// Decodes rowsPerRequest rows at a time, then packs and hands over each row
// in the file's order, asking progress before each; Done when all rows
// reached the sink. Where the data ends before a row's last pixel
// (FrameCutShortFails in gifformat/DeliberateBehaviours.h), the rows before
// it are handed over and its progress is asked before the frame fails, as
// when each row is decoded after its progress. Every row writes the same leading bytes of the packed
// row, so the bytes after the pixels stay as the zero-filled allocation left
// them.
Result DeliverRows(LzwDecoder& decoder, bool interlaced, const RowBuffers& rows, int32_t rowsPerRequest,
                   ImageSink* image, ProgressObserver* progress, const ReadWriteContext& ctx) {
    // Held in locals, which the host's calls cannot be thought to change.
    const int32_t width = ctx.width;
    const int32_t height = ctx.height;
    const int32_t bitsPerPixel = ctx.bitsPerPixel;
    RowOrder order = {height, interlaced, 0, 0};
    uint8_t* const packedRow = rows.packedRow.get();
    uint8_t* const indexRows = rows.indexRows ? rows.indexRows.get() : packedRow;
    const uint64_t narrowMask = width >= 1 && width <= kWordRowPixels ? LeadingBytesMask(width) : 0;
    for (int32_t i = 0; i < height;) {
        const int32_t asked = std::min(rowsPerRequest, height - i);
        const int32_t whole = DecodeRows(decoder, width, asked, indexRows);
        const uint8_t* indices = indexRows;
        for (const int32_t end = i + whole; i < end; ++i, indices += width) {
            if (progress != nullptr && !progress->Step(i, height)) return Failed(kReadWriteHostRefused);
            if (indices != packedRow) {
                if (bitsPerPixel == 8)
                    CopyRow(indices, width, narrowMask, packedRow);
                else
                    PackRow(indices, width, bitsPerPixel, packedRow);
            }
            image->SetRow(0, 0, height - 1 - order.row, packedRow);
            MoveToNextRow(order);
        }
        if (whole < asked) {
            if (progress != nullptr && !progress->Step(i, height)) return Failed(kReadWriteHostRefused);
            return Damaged(decoder.file, ctx.frameNumber);
        }
    }
    return Done();
}

}  // namespace

Result ReadAnimGIFframe(const char* path, ImageSink* image, ProgressObserver* progress, ReadWriteContext& ctx) {
    FileGuard file(OpenToRead(path, ctx.held));
    if (!file.isOpen()) return FailedInFile(kReadWriteCannotOpen);
    // The sink was given the header of the frame as it was in the file the
    // frame was selected from (OneVersionOfTheFile in
    // gifformat/DeliberateBehaviours.h).
    if (IsOtherVersion(ctx.frameVersion, IdentityOf(file.get()))) return Failed(kReadWriteFrameChanged);
    gif::ImageDescriptor descriptor;
    const Result reached = ReachImageData(file.get(), path, ctx, &descriptor);
    if (!reached.ok()) return reached;

    std::unique_ptr<LzwDecoder> decoder(new (std::nothrow) LzwDecoder);
    if (!decoder) return Failed(kReadWriteOutOfMemory);
    decoder->file = file.get();
    if (!StartDecoding(*decoder).ok()) return Damaged(file.get(), ctx.frameNumber);

    const int32_t rowsPerRequest = RowsPerRequest(ctx.width);
    RowBuffers rows;
    if (rowsPerRequest > 1 || ctx.bitsPerPixel != 8) {
        const int32_t indexRowsBytes = std::min(rowsPerRequest, ctx.height) * ctx.width + kWordRowPixels;
        rows.indexRows.reset(new (std::nothrow) uint8_t[indexRowsBytes]);
        if (!rows.indexRows) return Failed(kReadWriteOutOfMemory);
    }
    rows.packedRow.reset(new (std::nothrow) uint8_t[HostRowBytes(ctx.width)]());
    if (!rows.packedRow) return Failed(kReadWriteOutOfMemory);

    if (progress != nullptr) progress->Begin();
    const Result delivered = DeliverRows(*decoder, descriptor.interlaced, rows, rowsPerRequest, image, progress, ctx);
    if (progress != nullptr) progress->End();
    return delivered;
}

}  // namespace quorlan
