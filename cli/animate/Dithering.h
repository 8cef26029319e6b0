// Maps true-colour frames onto a palette, with or without dithering.
//
// Ordered dithering picks among a few candidate colours that mix to the
// pixel's by a threshold that depends only on the pixel's place, so a pixel
// that keeps its colour keeps its index from frame to frame, and a colour
// the palette holds stays undithered. Error
// diffusion carries each pixel's error to its neighbours; across the frames
// of one quantiser, a pixel whose colour did not change keeps the index it
// had, so still areas do not shimmer.
#ifndef QUORLAN_CLI_ANIMATE_DITHERING_H
#define QUORLAN_CLI_ANIMATE_DITHERING_H

#include <cstdint>
#include <string>
#include <vector>

#include <quorlan/ColourReducer.h>

#include "cli/image/Picture.h"

namespace quorlan::cli {

enum class DitherMode { None, Ordered, Diffusion };

// "none", "ordered" or "diffusion"; throws a UsageError for anything else.
DitherMode ParseDitherMode(const std::string& name);

class FrameQuantiser {
public:
    // Maps onto the palette's colours, for pictures up to maxWidth pixels
    // wide; workspaceWord is the first word of a reducer workspace.
    // Throws a CliError without memory.
    FrameQuantiser(const Palette& palette, int32_t maxWidth, DitherMode mode, uint32_t workspaceWord);
    ~FrameQuantiser();
    FrameQuantiser(const FrameQuantiser&) = delete;
    FrameQuantiser& operator=(const FrameQuantiser&) = delete;

    // One index per pixel, rows from the top; what transparent pixels get
    // is left to the caller to replace.
    std::vector<uint8_t> Map(const Picture& picture);

private:
    void MapOrdered(const Picture& picture, std::vector<uint8_t>& indices);
    void MapDiffused(const Picture& picture, std::vector<uint8_t>& indices);
    // Maps the pending pixels, whose colours the cache lacks, and remembers them.
    void MapPending(const Picture& picture, std::vector<uint8_t>& indices);
    // The four candidates of a colour, darkest in the low byte, if known.
    bool Known(uint32_t colour, uint32_t& candidates) const;
    void Remember(uint32_t colour, uint32_t candidates);
    uint8_t Nearest(int32_t red, int32_t green, int32_t blue);

    Palette palette_;
    DitherMode mode_;
    int32_t maxWidth_;
    ReducerHandle rowMap_;    // rows of maxWidth pixels
    ReducerHandle pixelMap_;  // one pixel at a time, for diffusion
    std::vector<int32_t> luma_;  // of each palette entry
    // Ordered dithering's candidates by colour, across pictures: an open
    // addressing table of (marked colour << 32 | candidates), 0 for empty.
    std::vector<uint64_t> known_;
    size_t knownCount_ = 0;
    std::vector<size_t> pending_;  // places of pixels waiting to be mapped
    // The last picture and its indices, to keep unchanged pixels.
    std::vector<uint8_t> lastSamples_;
    std::vector<uint8_t> lastIndices_;
    std::vector<uint8_t> lastTransparent_;
    int32_t lastWidth_ = 0;
};

}  // namespace quorlan::cli

#endif
