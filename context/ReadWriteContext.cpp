#include "context/ReadWriteContext.h"

#include <new>

#include "host/ReducerCalls.h"

namespace quorlan {

ReadWriteContext* CreateContext() {
    // Default-initialised: every field has its initial value, and the frame
    // directory's table is left for the walks to fill.
    ReadWriteContext* ctx = new (std::nothrow) ReadWriteContext;
    if (ctx == nullptr) return nullptr;
    ctx->colourMap = 0;
    // Zeroed, so a frame header read before any file header hands out zeros.
    ctx->palette = new (std::nothrow) uint8_t[kContextPaletteBytes]();
    if (ctx->palette == nullptr) {
        delete ctx;
        return nullptr;
    }
    ctx->histogramHandle = MakeWorkspace();
    ctx->histogram = ctx->histogramHandle != 0 ? WorkspaceAddress(ctx->histogramHandle) : nullptr;
    if (ctx->histogram == nullptr) {
        // A context without its workspace could not write a true-colour file.
        DestroyContext(ctx);
        return nullptr;
    }
    return ctx;
}

void DestroyContext(ReadWriteContext* ctx) {
    if (ctx == nullptr) return;
    delete[] ctx->palette;
    if (ctx->histogramHandle != 0) DestroyWorkspace(ctx->histogramHandle);
    if (ctx->colourMap != 0) ReleaseColourMap(ctx->colourMap);
    delete ctx;
}

}  // namespace quorlan
