// The exported functions. Each one guards the boundary (a null context
// breaks the calling order, so the file exports answer 0 and touch nothing;
// the reading exports refuse a null path, sink or output the same way, except
// that ReadFileHeader reports -1 images, as on every failure, and so do the
// writing exports without a path or a picture) and hands the call to the
// reader or writer that does the work; the two after the seven only set or
// report what the context holds.
#include "api/Quorlan.h"
#include "context/ReadWriteContext.h"
#include "gifread/FileHeaderReader.h"
#include "gifread/FrameHeaderReader.h"
#include "gifread/FrameReader.h"
#include "gifwrite/FileHeaderWriter.h"
#include "gifwrite/FrameWriter.h"

extern "C" {

QUORLAN_API ReadWriteContext* QUORLAN_CALL initReadWrite(void) { return quorlan::CreateContext(); }

QUORLAN_API void QUORLAN_CALL endReadWrite(ReadWriteContext* ctx) { quorlan::DestroyContext(ctx); }

QUORLAN_API int32_t QUORLAN_CALL ReadFileHeader(const char* path, int32_t* width, int32_t* height,
                                                int32_t* imageCount, int32_t* loopCount,
                                                ReadWriteContext* ctx) {
    if (ctx == nullptr || imageCount == nullptr) return 0;
    if (path == nullptr || width == nullptr || height == nullptr || loopCount == nullptr) {
        *imageCount = -1;
        return 0;
    }
    return quorlan::ReadFileHeader(path, width, height, imageCount, loopCount, *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL ReadFrameHeader(const char* path, int32_t frameIndex, ImageSink* image,
                                                 int32_t* left, int32_t* top, int32_t* transparentIndex,
                                                 int32_t* delay, ReadWriteContext* ctx) {
    if (ctx == nullptr || path == nullptr || image == nullptr || left == nullptr || top == nullptr ||
        transparentIndex == nullptr || delay == nullptr)
        return 0;
    return quorlan::ReadFrameHeader(path, frameIndex, image, left, top, transparentIndex, delay, *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL ReadAnimGIFframe(const char* path, ImageSink* image,
                                                  ProgressObserver* progress, ReadWriteContext* ctx) {
    if (ctx == nullptr || path == nullptr || image == nullptr) return 0;
    return quorlan::ReadAnimGIFframe(path, image, progress, *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL WriteFileHeader(const char* path, ImageSource* image, int32_t loopCount,
                                                 int32_t paletteMode, const uint8_t* suppliedPalette,
                                                 int32_t writeLoopExtension, ReadWriteContext* ctx) {
    if (ctx == nullptr || path == nullptr || image == nullptr) return 0;
    return quorlan::WriteFileHeader(path, image, loopCount, paletteMode, suppliedPalette, writeLoopExtension,
                                    *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL WriteAnimGIFframe(const char* path, ImageSource* image,
                                                   int32_t useGlobalPalette, int32_t left, int32_t top,
                                                   int32_t delay, int32_t transparentIndex, int32_t paletteMode,
                                                   const uint8_t* suppliedPalette, ProgressObserver* progress,
                                                   ReadWriteContext* ctx) {
    if (ctx == nullptr || path == nullptr || image == nullptr) return 0;
    return quorlan::WriteAnimGIFframe(path, image, useGlobalPalette, left, top, delay, transparentIndex,
                                      paletteMode, suppliedPalette, progress, *ctx);
}

QUORLAN_API int32_t QUORLAN_CALL SetFrameDisposal(int32_t disposalMethod, ReadWriteContext* ctx) {
    if (ctx == nullptr || disposalMethod < 0 || disposalMethod > 3) return 0;
    ctx->frameDisposal = disposalMethod;
    return 1;
}

QUORLAN_API int32_t QUORLAN_CALL GetFrameControl(int32_t* disposalMethod, int32_t* transparencyFlag,
                                                 int32_t* hasControlExtension, int32_t* interlaced,
                                                 ReadWriteContext* ctx) {
    if (ctx == nullptr || !ctx->frameSelected) return 0;
    if (disposalMethod == nullptr || transparencyFlag == nullptr || hasControlExtension == nullptr ||
        interlaced == nullptr)
        return 0;
    *disposalMethod = ctx->frameControl.disposalMethod;
    *transparencyFlag = ctx->frameControl.transparencyFlag ? 1 : 0;
    *hasControlExtension = ctx->frameControl.hasControlExtension ? 1 : 0;
    *interlaced = ctx->frameControl.interlaced ? 1 : 0;
    return 1;
}
}
