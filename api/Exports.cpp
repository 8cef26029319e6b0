// The exported functions. Each one guards the boundary (a null context
// breaks the calling order, so the file exports answer 0 and touch nothing;
// the reading exports refuse a null path, sink or output the same way, except
// that ReadFileHeader reports -1 images, as on every failure, and so do the
// writing exports without a path or a picture; NullArgumentsFail in
// gifformat/DeliberateBehaviours.h) and hands the call to the reader or
// writer that does the work; the two after the seven only set or report what
// the context holds. Every export that takes a context leaves in it why it
// failed (the reader or writer says so where it fails; the guards here say
// invalid argument) or that it succeeded.
#include "api/Quorlan.h"
#include "api/ReasonTexts.h"
#include "context/ReadWriteContext.h"
#include "gifread/FileHeaderReader.h"
#include "gifread/FrameHeaderReader.h"
#include "gifread/FrameReader.h"
#include "gifwrite/FileHeaderWriter.h"
#include "gifwrite/FrameWriter.h"

namespace {

// A call's result with the reason it leaves: none after a success.
int32_t Finish(int32_t result, ReadWriteContext& ctx) {
    if (result == 1) ctx.failure = quorlan::Result{};
    return result;
}

// A call's Result, kept in the context, as the export's 1 or 0.
int32_t Finish(const quorlan::Result& result, ReadWriteContext& ctx) {
    ctx.failure = result;
    return result.ok() ? 1 : 0;
}

int32_t Refuse(ReadWriteContext& ctx) { return Finish(quorlan::Failed(kReadWriteInvalidArgument), ctx); }

}  // namespace

extern "C" {

// Presents a C interface over the functions of the quorlan namespace, turning the context pointer
// into a reference on the way. The context is the only state the calls share: the file readers and
// writers receive it, SetFrameDisposal leaves a value in it for frames written later, and
// GetFrameControl copies out what a frame selection stored there. A host therefore creates the
// context first, passes the same one to each call of a sequence, and destroys it last.
QUORLAN_API ReadWriteContext* QUORLAN_CALL initReadWrite(void) { return quorlan::CreateContext(); }

// Needs no null test of its own, because DestroyContext does nothing for null. The pointer must
// not be used again afterwards.
QUORLAN_API void QUORLAN_CALL endReadWrite(ReadWriteContext* ctx) { quorlan::DestroyContext(ctx); }

QUORLAN_API int32_t QUORLAN_CALL ReadFileHeader(const char* path, int32_t* width, int32_t* height,
                                                int32_t* imageCount, int32_t* loopCount,
                                                ReadWriteContext* ctx) {
    if (ctx == nullptr) return 0;
    if (imageCount == nullptr) return Refuse(*ctx);
    if (path == nullptr || width == nullptr || height == nullptr || loopCount == nullptr) {
        *imageCount = -1;
        return Refuse(*ctx);
    }
    return Finish(quorlan::ReadFileHeader(path, width, height, imageCount, loopCount, *ctx), *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL ReadFrameHeader(const char* path, int32_t frameIndex, ImageSink* image,
                                                 int32_t* left, int32_t* top, int32_t* transparentIndex,
                                                 int32_t* delay, ReadWriteContext* ctx) {
    if (ctx == nullptr) return 0;
    if (path == nullptr || image == nullptr || left == nullptr || top == nullptr || transparentIndex == nullptr ||
        delay == nullptr)
        return Refuse(*ctx);
    return Finish(quorlan::ReadFrameHeader(path, frameIndex, image, left, top, transparentIndex, delay, *ctx), *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL ReadAnimGIFframe(const char* path, ImageSink* image,
                                                  ProgressObserver* progress, ReadWriteContext* ctx) {
    if (ctx == nullptr) return 0;
    if (path == nullptr || image == nullptr) return Refuse(*ctx);
    return Finish(quorlan::ReadAnimGIFframe(path, image, progress, *ctx), *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL WriteFileHeader(const char* path, ImageSource* image, int32_t loopCount,
                                                 int32_t paletteMode, const uint8_t* suppliedPalette,
                                                 int32_t writeLoopExtension, ReadWriteContext* ctx) {
    if (ctx == nullptr) return 0;
    if (path == nullptr || image == nullptr) return Refuse(*ctx);
    return Finish(quorlan::WriteFileHeader(path, image, loopCount, paletteMode, suppliedPalette,
                                           writeLoopExtension, *ctx),
                  *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL WriteAnimGIFframe(const char* path, ImageSource* image,
                                                   int32_t useGlobalPalette, int32_t left, int32_t top,
                                                   int32_t delay, int32_t transparentIndex, int32_t paletteMode,
                                                   const uint8_t* suppliedPalette, ProgressObserver* progress,
                                                   ReadWriteContext* ctx) {
    if (ctx == nullptr) return 0;
    if (path == nullptr || image == nullptr) return Refuse(*ctx);
    return Finish(quorlan::WriteAnimGIFframe(path, image, useGlobalPalette, left, top, delay, transparentIndex,
                                             paletteMode, suppliedPalette, progress, *ctx),
                  *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL SetFrameDisposal(int32_t disposalMethod, ReadWriteContext* ctx) {
    if (ctx == nullptr) return 0;
    if (disposalMethod < 0 || disposalMethod > 3) return Refuse(*ctx);
    ctx->frameDisposal = disposalMethod;
    return Finish(1, *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL GetFrameControl(int32_t* disposalMethod, int32_t* transparencyFlag,
                                                 int32_t* hasControlExtension, int32_t* interlaced,
                                                 ReadWriteContext* ctx) {
    if (ctx == nullptr) return 0;
    if (!ctx->frameSelected) return Refuse(*ctx);
    if (disposalMethod == nullptr || transparencyFlag == nullptr || hasControlExtension == nullptr ||
        interlaced == nullptr)
        return Refuse(*ctx);
    *disposalMethod = ctx->frameControl.disposalMethod;
    *transparencyFlag = ctx->frameControl.transparencyFlag ? 1 : 0;
    *hasControlExtension = ctx->frameControl.hasControlExtension ? 1 : 0;
    *interlaced = ctx->frameControl.interlaced ? 1 : 0;
    return Finish(1, *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL GetReadWriteError(ReadWriteContext* ctx) {
    return ctx == nullptr ? kReadWriteInvalidArgument : ctx->failure.code;
}

QUORLAN_API const char* QUORLAN_CALL DescribeReadWriteError(int32_t code) { return quorlan::ReasonText(code); }

QUORLAN_API int32_t QUORLAN_CALL GetFileEnding(int32_t* headerWhole, int32_t* imagesStarted, int32_t* trailer,
                                               ReadWriteContext* ctx) {
    if (ctx == nullptr) return 0;
    if (!ctx->fileEnding.walked || headerWhole == nullptr || imagesStarted == nullptr || trailer == nullptr)
        return Refuse(*ctx);
    *headerWhole = ctx->fileEnding.headerWhole ? 1 : 0;
    *imagesStarted = ctx->fileEnding.imagesStarted;
    *trailer = ctx->fileEnding.trailer ? 1 : 0;
    return Finish(1, *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL GetFrameColourTable(int32_t* localTable, int32_t* otherThanGlobal,
                                                     ReadWriteContext* ctx) {
    if (ctx == nullptr) return 0;
    if (!ctx->frameSelected || localTable == nullptr || otherThanGlobal == nullptr) return Refuse(*ctx);
    *localTable = ctx->frameColourTable.local ? 1 : 0;
    *otherThanGlobal = ctx->frameColourTable.otherThanGlobal ? 1 : 0;
    return Finish(1, *ctx);
}
}
