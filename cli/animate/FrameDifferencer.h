// Decides what of each frame goes into the file, from what the viewer shows
// at that point.
//
// Optimised, each frame after the first is written as the smallest rectangle
// that differs from what is shown, and pixels inside it that did not change
// become transparent (all of them, or those that break a run) when that codes
// smaller, through the palette's transparent entry or, without one, an entry
// that no pixel written uses. A frame is disposed of by
// clearing its rectangle (disposal 2) only when the next frame has
// transparent pixels where it has opaque ones; otherwise it stays (disposal
// 1). What the viewer shows after frame k is always frame k, whole.
//
// Not optimised, each frame is written as its own picture, and cleared after
// it is shown when the next frame needs that.
#ifndef QUORLAN_CLI_ANIMATE_FRAMEDIFFERENCER_H
#define QUORLAN_CLI_ANIMATE_FRAMEDIFFERENCER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "cli/image/QuantisedFrame.h"

namespace quorlan::cli {

enum : int32_t { kDisposalKeep = 1, kDisposalClear = 2 };

struct FrameUpdate {
    ScreenRect rect;
    std::vector<uint8_t> indices;   // rect.width * rect.height, rows from the top
    int32_t transparentIndex = -1;  // -1 when no pixel of the update is transparent
    int32_t disposal = kDisposalKeep;
};

// The bytes the file takes to hold indices written in rect, as the library
// codes them.
using CodedSize = std::function<uintmax_t(const ScreenRect& rect, const std::vector<uint8_t>& indices)>;

class FrameDifferencer {
public:
    // Optimised, codedSize chooses between the plain and the transparent way.
    FrameDifferencer(int32_t screenWidth, int32_t screenHeight, bool optimise, CodedSize codedSize);

    // The update for frame, given the frame after it (null for the last).
    FrameUpdate Next(const QuantisedFrame& frame, const QuantisedFrame* following);

private:
    ScreenRect ChangedRect(const QuantisedFrame& frame) const;
    // The plain indices of rect with its unchanged pixels made the
    // transparent index: all of them, or along runs only those that do not
    // continue the run before.
    std::vector<uint8_t> KeptTransparent(const QuantisedFrame& frame, const ScreenRect& rect,
                                         const std::vector<uint8_t>& plain, uint8_t transparent,
                                         bool alongRuns) const;
    void Show(const QuantisedFrame& frame, const FrameUpdate& update);

    int32_t width_;
    int32_t height_;
    bool optimise_;
    CodedSize codedSize_;
    bool first_ = true;
    std::vector<uint32_t> shown_;  // what the viewer shows now, as QuantisedFrame::ShownAt gives it
};

}  // namespace quorlan::cli

#endif
