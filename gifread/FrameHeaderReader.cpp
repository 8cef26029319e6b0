#include "gifread/FrameHeaderReader.h"

#include <string.h>

#include <memory>
#include <new>

#include "context/FileVersion.h"
#include "gifformat/GifLayout.h"
#include "gifread/FileHeaderReader.h"
#include "gifread/HeldFileReading.h"
#include "gifread/ImageHeaderReader.h"
#include "gifread/PaletteEntries.h"
#include "platform/FileGuard.h"

namespace quorlan {
namespace {

// The frame's local colour table as stored, and the entries handed to the
// sink, zeroed so that nothing beyond the frame's entries reaches the host.
struct FrameTables {
    uint8_t localTable[gif::kMaxColourTableBytes];
    uint8_t entries[kContextPaletteBytes];
};

// The packing of the rows the frame reader delivers under each type code.
int32_t BitsPerPixelFor(int32_t imageType, int32_t current) {
    switch (imageType) {
        case kImageTwoColours: return 1;
        case kImageSixteenColours: return 4;
        case kImage256Colours:
        case kImage256ColoursOtherKind: return 8;
        default: return current;
    }
}

// Reads the file header of the open file into the context again; its
// outputs are the host's only from ReadFileHeader.
Result RereadFileHeader(HFILE file, const char* path, ReadWriteContext& ctx) {
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    int32_t loopCount = 0;
    return ReadFileHeaderFrom(file, path, &width, &height, &imageCount, &loopCount, ctx);
}

}  // namespace

Result ReadFrameHeader(const char* path, int32_t frameIndex, ImageSink* image, int32_t* left, int32_t* top,
                       int32_t* transparentIndex, int32_t* delay, ReadWriteContext& ctx) {
    std::unique_ptr<FrameTables> tables(new (std::nothrow) FrameTables());
    if (!tables) return Failed(kReadWriteOutOfMemory);
    ctx.frameNumber = frameIndex;
    ctx.frameSelected = false;
    FileGuard file(OpenToRead(path, ctx.held));
    if (!file.isOpen()) return FailedInFile(kReadWriteCannotOpen);
    *transparentIndex = kDefaultTransparentIndex;
    *delay = kDefaultDelay;
    // The type and the global table the frame goes out under come from the
    // file as it is now (OneVersionOfTheFile in
    // gifformat/DeliberateBehaviours.h).
    const FileIdentity identity = IdentityOf(file.get());
    if (IsOtherVersion(ctx.headerVersion, identity)) {
        const Result reread = RereadFileHeader(file.get(), path, ctx);
        if (!reread.ok()) return reread;
    }
    int32_t width = 0;
    int32_t height = 0;
    int32_t tableBytes = 0;
    FrameControl control;
    const Result header = ReadImageHeader(ctx.directory, path, file.get(), frameIndex, &width, &height,
                                          tables->localTable, &tableBytes, left, top, transparentIndex, delay, &control);
    if (!header.ok()) return header;
    const Result held = HoldWholeFile(file.get(), path, identity, ctx.held);
    if (!held.ok()) return held;
    ctx.frameControl = control;
    ctx.frameSelected = true;
    RecordVersion(ctx.frameVersion, identity);

    image->SetType(0, 0, ctx.imageType);
    ctx.bitsPerPixel = BitsPerPixelFor(ctx.imageType, ctx.bitsPerPixel);
    image->SetSize(0, 0, width, height);
    ctx.width = width;
    ctx.height = height;
    // A local colour table stands for this frame only; otherwise the global one.
    int32_t byteCount = ctx.paletteBytes;
    if (tableBytes == 0)
        memcpy(tables->entries, ctx.palette, ctx.paletteBytes);
    else
        byteCount = TriplesToEntries(tables->localTable, tableBytes, tables->entries);
    ctx.frameColourTable.local = tableBytes > 0;
    ctx.frameColourTable.otherThanGlobal =
        tableBytes > 0 && (byteCount != ctx.paletteBytes || memcmp(tables->entries, ctx.palette, byteCount) != 0);
    image->SetPalette(0, 0, tables->entries, byteCount);
    return Done();
}

}  // namespace quorlan
