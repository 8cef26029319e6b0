#include "gifread/FileHeaderReader.h"

#include <algorithm>

#include "gifformat/GifLayout.h"
#include "gifread/BlockScanner.h"
#include "gifread/FileBytes.h"
#include "gifread/HeldFileReading.h"
#include "gifread/ImageTypeForTable.h"
#include "gifread/PaletteEntries.h"
#include "gifread/ScreenHeaderReader.h"
#include "platform/FileGuard.h"

namespace quorlan {
namespace {

// What every reading of the file header starts from: no palette, no frame
// selected, and the fields from no version of any file until it succeeds.
void ForgetFileHeader(ReadWriteContext& ctx) {
    ctx.paletteBytes = 0;
    ctx.frameSelected = false;
    ctx.fileEnding = FileEnding();
    RecordVersion(ctx.headerVersion, FileIdentity{});
}

// The count says only that it failed: a file that does not begin with the
// signature is not a GIF, one that does failed a read or a seek.
int32_t FailCount(HFILE file, Result& reason) {
    uint8_t signature[gif::kSignatureBytes];
    Step step = _llseek(file, 0, kSeekFromStart) == 0 ? ReadExactly(file, signature, gif::kSignatureBytes)
                                                      : Step::kError;
    if (step == Step::kDone && !gif::IsSignature(signature)) step = Step::kEnd;
    return step == Step::kEnd ? Fail(reason, kReadWriteNotGif) : FailInFile(reason, kReadWriteCannotOpen);
}

}  // namespace

int32_t ReadFileHeader(const char* path, int32_t* width, int32_t* height, int32_t* imageCount, int32_t* loopCount,
                       ReadWriteContext& ctx) {
    // One open serves the count and the screen header.
    FileGuard file(OpenToRead(path, ctx.held));
    if (!file.isOpen()) {
        FailInFile(ctx.failure, kReadWriteCannotOpen);
        ForgetFileHeader(ctx);
        ForgetDirectory(ctx.directory);
        *imageCount = -1;
        return 0;
    }
    return ReadFileHeaderFrom(file.get(), path, width, height, imageCount, loopCount, ctx);
}

int32_t ReadFileHeaderFrom(HFILE file, const char* path, int32_t* width, int32_t* height, int32_t* imageCount,
                           int32_t* loopCount, ReadWriteContext& ctx) {
    ForgetFileHeader(ctx);
    int32_t largestLocalTableBits = 0;
    *imageCount = CountImagesIn(file, path, &largestLocalTableBits, &ctx.directory, &ctx.fileEnding);
    if (*imageCount == -1) return FailCount(file, ctx.failure);
    uint8_t table[gif::kMaxColourTableBytes];
    int32_t tableBytes = 0;
    if (_llseek(file, 0, kSeekFromStart) != 0 ||
        ReadScreenHeader(file, width, height, &ctx.imageType, table, &tableBytes, loopCount) != 1)
        return FailDamaged(ctx.failure, file, kHeaderImage);
    // One type for every colour table of the file (OneTypeForEveryFrame in
    // gifformat/DeliberateBehaviours.h); a file without any colour table
    // keeps the size field's type.
    const int32_t tableBits = std::max(TableBitsOfBytes(tableBytes), largestLocalTableBits);
    if (tableBits > 0) ctx.imageType = ImageTypeForTableBits(tableBits);
    ctx.paletteBytes = TriplesToEntries(table, tableBytes, ctx.palette);
    // The count built the directory for this open file, so the directory's
    // identity is the file's; only when it holds none is the file asked.
    const bool counted = DirectoryAnswersFor(ctx.directory, path, ctx.directory.identity);
    RecordVersion(ctx.headerVersion, counted ? ctx.directory.identity : IdentityOf(file));
    if (!HoldWholeFile(file, path, ctx.headerVersion.identity, ctx.held)) return Fail(ctx.failure, kReadWriteOutOfMemory);
    return 1;
}

}  // namespace quorlan
