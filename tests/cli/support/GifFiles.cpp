#include "tests/cli/support/GifFiles.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

namespace quorlan::testing {
namespace {

std::vector<Colour> ColoursOf(const ColorMapObject* map) {
    std::vector<Colour> colours;
    if (map == nullptr) return colours;
    for (int i = 0; i < map->ColorCount; ++i) {
        colours.push_back(Colour{map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    }
    return colours;
}

std::optional<int> LoopCountOf(const SavedImage& first) {
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = first.ExtensionBlocks[i];
        const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount >= 3) {
            return next.Bytes[1] | (next.Bytes[2] << 8);
        }
    }
    return std::nullopt;
}

}  // namespace

DecodedGif DecodeGif(const std::string& path) {
    DecodedGif result;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        ADD_FAILURE() << path << ": giflib cannot open it: " << GifErrorString(error);
        return result;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << path << ": giflib cannot decode it: " << GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return result;
    }
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    result.globalPalette = ColoursOf(gif->SColorMap);
    if (gif->ImageCount > 0) result.loopCount = LoopCountOf(gif->SavedImages[0]);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        DecodedFrame frame;
        frame.left = image.ImageDesc.Left;
        frame.top = image.ImageDesc.Top;
        frame.width = image.ImageDesc.Width;
        frame.height = image.ImageDesc.Height;
        frame.localPalette = image.ImageDesc.ColorMap != nullptr;
        frame.palette = frame.localPalette ? ColoursOf(image.ImageDesc.ColorMap) : result.globalPalette;
        frame.indices.assign(image.RasterBits, image.RasterBits + frame.width * frame.height);
        GraphicsControlBlock control;
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
            frame.delay = control.DelayTime;
            frame.transparentIndex = control.TransparentColor;
        }
        result.frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &error);
    return result;
}

}  // namespace quorlan::testing
