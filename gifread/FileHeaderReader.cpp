#include "gifread/FileHeaderReader.h"

#include <algorithm>

#include "gifformat/BlockRecords.h"
#include "gifformat/GifLayout.h"
#include "gifread/BlockParsers.h"
#include "gifread/BlockScanner.h"
#include "gifread/BlockWalker.h"
#include "gifread/FileBytes.h"
#include "gifread/HeldFileReading.h"
#include "gifread/ImageTypeForTable.h"
#include "gifread/PaletteEntries.h"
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

// What follows the screen descriptor up to the first block other than an
// extension: the global colour table as stored (table holds 768 bytes;
// tableBytes is 0 without one) and the looping count of the extensions
// before the first image (1 without a looping extension). Done once a byte
// other than an extension introducer follows them.
Result ReadTableAndLeadingExtensions(HFILE file, const gif::ScreenDescriptor& screen, uint8_t* table,
                                     int32_t* tableBytes, int32_t* loopCount) {
    *tableBytes = gif::GlobalTableBytes(screen);
    if (*tableBytes > 0) {
        const Result result = ReadExactly(file, table, *tableBytes);
        if (!result.ok()) return result;
    }
    *loopCount = 1;
    uint8_t next = 0;
    return PassOverExtensions(file, &next, loopCount);
}

}  // namespace

Result ReadFileHeader(const char* path, int32_t* width, int32_t* height, int32_t* imageCount, int32_t* loopCount,
                      ReadWriteContext& ctx) {
    // One open serves the count and the screen header.
    FileGuard file(OpenToRead(path, ctx.held));
    if (!file.isOpen()) {
        const Result failed = FailedInFile(kReadWriteCannotOpen);
        ForgetFileHeader(ctx);
        ForgetDirectory(ctx.directory);
        *imageCount = -1;
        return failed;
    }
    return ReadFileHeaderFrom(file.get(), path, width, height, imageCount, loopCount, ctx);
}

Result ReadFileHeaderFrom(HFILE file, const char* path, int32_t* width, int32_t* height, int32_t* imageCount,
                          int32_t* loopCount, ReadWriteContext& ctx) {
    ForgetFileHeader(ctx);
    int32_t largestLocalTableBits = 0;
    *imageCount = -1;
    const Result counted =
        CountImagesIn(file, path, imageCount, &largestLocalTableBits, &ctx.directory, &ctx.fileEnding);
    if (!counted.ok()) return counted;
    gif::ScreenDescriptor screen;
    if (_llseek(file, 0, kSeekFromStart) != 0 || !ReadHeader(file, &screen).ok()) return Damaged(file, kHeaderImage);
    // The screen is reported once its descriptor is read, whatever follows.
    *width = screen.width;
    *height = screen.height;
    ctx.imageType = ImageTypeForTableBits(screen.tableBits);
    uint8_t table[gif::kMaxColourTableBytes];
    int32_t tableBytes = 0;
    if (!ReadTableAndLeadingExtensions(file, screen, table, &tableBytes, loopCount).ok())
        return Damaged(file, kHeaderImage);
    // One type for every colour table of the file (OneTypeForEveryFrame in
    // gifformat/DeliberateBehaviours.h); a file without any colour table
    // keeps the size field's type.
    const int32_t tableBits = std::max(screen.hasGlobalTable ? screen.tableBits : 0, largestLocalTableBits);
    if (tableBits > 0) ctx.imageType = ImageTypeForTableBits(tableBits);
    ctx.paletteBytes = TriplesToEntries(table, tableBytes, ctx.palette);
    // The count built the directory for this open file, so the directory's
    // identity is the file's; only when it holds none is the file asked.
    const bool directoryBuilt = DirectoryAnswersFor(ctx.directory, path, ctx.directory.identity);
    RecordVersion(ctx.headerVersion, directoryBuilt ? ctx.directory.identity : IdentityOf(file));
    return HoldWholeFile(file, path, ctx.headerVersion.identity, ctx.held);
}

}  // namespace quorlan
