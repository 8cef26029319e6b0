#include "gifwrite/FileHeaderWriter.h"

#include <string.h>

#include "context/FileVersion.h"
#include "gifformat/GifLayout.h"
#include "gifwrite/ByteOutput.h"
#include "gifwrite/PalettePreparation.h"
#include "gifwrite/WriteLimits.h"
#include "platform/FileCalls.h"
#include "platform/FileGuard.h"

namespace quorlan {
namespace {

bool HeaderAccepted(int32_t imageType, int32_t width, int32_t height, int32_t paletteMode,
                    const uint8_t* suppliedPalette) {
    if (!FitsGifDimension(width) || !FitsGifDimension(height)) return false;
    return HasHostPalette(imageType) || CanReduce(paletteMode, suppliedPalette);
}

// "GIF89a", the screen size, then the packed fields: global table present,
// colour resolution and table size both bitsPerPixel; background 0, aspect 0.
void AssembleScreenDescriptor(uint8_t* out, int32_t width, int32_t height, int32_t bitsPerPixel) {
    memcpy(out, "GIF89a", gif::kSignatureBytes);
    gif::StoreLittleEndian16(out + 6, width);
    gif::StoreLittleEndian16(out + 8, height);
    out[10] = static_cast<uint8_t>(gif::kColourTableFlag | (bitsPerPixel - 1) << 4 | (bitsPerPixel - 1));
    out[11] = 0;
    out[12] = 0;
}

// The application extension that makes viewers repeat the animation
// loopCount times (0: for ever).
void AssembleLoopExtension(uint8_t* out, int32_t loopCount) {
    static const uint8_t kLead[16] = {gif::kExtensionIntroducer, gif::kApplicationLabel, gif::kApplicationIdBytes,
                                      'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', gif::kLoopSubBlockBytes,
                                      0x01};
    memcpy(out, kLead, sizeof kLead);
    gif::StoreLittleEndian16(out + 16, loopCount);
    out[18] = gif::kBlockTerminator;
}

}  // namespace

Result WriteFileHeader(const char* path, ImageSource* image, int32_t loopCount, int32_t paletteMode,
                       const uint8_t* suppliedPalette, int32_t writeLoopExtension, ReadWriteContext& ctx) {
    // Writing takes over the context, so no read frame stays selected, and
    // its type and palette stand for no file read: a later reading call reads
    // the file header again.
    ctx.frameSelected = false;
    RecordVersion(ctx.headerVersion, FileIdentity{});
    int32_t imageType = 0;
    int32_t width = 0;
    int32_t height = 0;
    image->GetType(0, 0, &imageType);
    image->GetSize(0, 0, &width, &height);
    if (!HeaderAccepted(imageType, width, height, paletteMode, suppliedPalette))
        return Failed(kReadWriteInvalidArgument);

    const PaletteRequest request{image, imageType, width, height, paletteMode, suppliedPalette, ctx.histogram};
    int32_t bitsPerPixel = 0;
    const Result palette = PrepareGlobalPalette(request, ctx, &bitsPerPixel);
    if (!palette.ok()) return palette;

    FileGuard file(_lcreat(path, 0));
    if (!file.isOpen()) return FailedInFile(kReadWriteCannotOpen);

    uint8_t screen[gif::kSignatureAndScreenBytes];
    AssembleScreenDescriptor(screen, width, height, bitsPerPixel);
    if (!WriteAll(file.get(), screen, gif::kSignatureAndScreenBytes) ||
        !WriteAll(file.get(), ctx.palette, ctx.paletteBytes))
        return FailedInFile(kReadWriteCannotWrite);
    if (writeLoopExtension != 0) {
        uint8_t extension[gif::kLoopExtensionBytes];
        AssembleLoopExtension(extension, loopCount);
        if (!WriteAll(file.get(), extension, gif::kLoopExtensionBytes)) return FailedInFile(kReadWriteCannotWrite);
    }
    // The file calls hold small writes back; a full disk shows here.
    if (FlushFile(file.get()) != 1 || !file.Close()) return FailedInFile(kReadWriteCannotWrite);

    ctx.width = width;
    ctx.height = height;
    ctx.frameNumber = 0;
    ctx.bitsPerPixel = bitsPerPixel;
    ctx.imageType = imageType;
    return Done();
}

}  // namespace quorlan
