#include "cli/animate/FrameDifferencer.h"

#include <algorithm>
#include <utility>

namespace quorlan::cli {
namespace {

// Grows a bounding box point by point.
struct Bounds {
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;

    void Add(int32_t x, int32_t y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    void Add(const ScreenRect& rect) {
        if (rect.Empty()) return;
        Add(rect.left, rect.top);
        Add(rect.left + rect.width - 1, rect.top + rect.height - 1);
    }
    ScreenRect Rect() const {
        if (right < 0) return ScreenRect{};
        return ScreenRect{left, top, right - left + 1, bottom - top + 1};
    }
};

// Pixels that the following frame shows transparent but this one opaque:
// they must be cleared after this frame.
ScreenRect UncoveredRect(const QuantisedFrame& frame, const QuantisedFrame& following) {
    Bounds bounds;
    for (int32_t y = 0; y < frame.screenHeight; ++y) {
        for (int32_t x = 0; x < frame.screenWidth; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(frame.screenWidth) + static_cast<size_t>(x);
            if (following.IsTransparent(at) && !frame.IsTransparent(at)) bounds.Add(x, y);
        }
    }
    return bounds.Rect();
}

bool HoldsTransparentPixels(const QuantisedFrame& frame, const ScreenRect& r) {
    for (int32_t y = r.top; y < r.top + r.height; ++y) {
        for (int32_t x = r.left; x < r.left + r.width; ++x) {
            if (frame.IsTransparent(static_cast<size_t>(y) * static_cast<size_t>(frame.screenWidth) +
                                    static_cast<size_t>(x)))
                return true;
        }
    }
    return false;
}

// An entry of the palette that none of the indices uses, or -1.
int32_t IndexUnusedIn(const std::vector<uint8_t>& indices, const Palette& palette) {
    std::vector<bool> used(palette.size(), false);
    for (const uint8_t index : indices) {
        if (index < used.size()) used[index] = true;
    }
    const auto unused = std::find(used.begin(), used.end(), false);
    return unused == used.end() ? -1 : static_cast<int32_t>(unused - used.begin());
}

}  // namespace

FrameDifferencer::FrameDifferencer(int32_t screenWidth, int32_t screenHeight, bool optimise, CodedSize codedSize)
    : width_(screenWidth), height_(screenHeight), optimise_(optimise), codedSize_(std::move(codedSize)),
      shown_(static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight), 0) {}

ScreenRect FrameDifferencer::ChangedRect(const QuantisedFrame& frame) const {
    Bounds bounds;
    for (int32_t y = 0; y < height_; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width_);
        int32_t x = 0;
        while (x < width_ && frame.ShownAt(row + static_cast<size_t>(x)) == shown_[row + static_cast<size_t>(x)]) ++x;
        if (x == width_) continue;
        int32_t last = width_ - 1;
        while (frame.ShownAt(row + static_cast<size_t>(last)) == shown_[row + static_cast<size_t>(last)]) --last;
        bounds.Add(x, y);
        bounds.Add(last, y);
    }
    return bounds.Rect();
}

FrameUpdate FrameDifferencer::Next(const QuantisedFrame& frame, const QuantisedFrame* following) {
    FrameUpdate update;
    const ScreenRect uncovered = following != nullptr ? UncoveredRect(frame, *following) : ScreenRect{};
    Bounds bounds;
    if (!optimise_) {
        bounds.Add(frame.picture);
    } else if (first_) {
        // The first frame covers the screen, which viewers treat alike.
        bounds.Add(ScreenRect{0, 0, width_, height_});
    } else {
        bounds.Add(ChangedRect(frame));
        bounds.Add(uncovered);
    }
    update.rect = bounds.Rect();
    // A frame that changes nothing still needs an image: one pixel.
    if (update.rect.Empty()) update.rect = ScreenRect{0, 0, 1, 1};
    // Without an entry free for transparency, a rectangle that takes in
    // transparent pixels cannot be written; the frame's own picture can,
    // since everything outside it is already clear (the previous frame's
    // disposal saw to that) and what must be cleared after it lies inside it.
    if (frame.transparentIndex < 0 && HoldsTransparentPixels(frame, update.rect)) {
        Bounds own;
        own.Add(frame.picture);
        update.rect = own.Rect();
    }
    update.disposal = uncovered.Empty() ? kDisposalKeep : kDisposalClear;

    const ScreenRect& r = update.rect;
    std::vector<uint8_t> plain;
    plain.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    bool anyTransparent = false;
    size_t kept = 0;
    for (int32_t y = r.top; y < r.top + r.height; ++y) {
        for (int32_t x = r.left; x < r.left + r.width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
            // What shows through a transparent pixel is clear here, as the
            // previous frame's disposal saw to.
            if (frame.IsTransparent(at)) {
                anyTransparent = true;
                plain.push_back(static_cast<uint8_t>(frame.transparentIndex));
                continue;
            }
            if (frame.ShownAt(at) == shown_[at]) ++kept;
            plain.push_back(frame.indices[at]);
        }
    }
    update.indices = plain;
    // Without an entry kept for transparency, one that no pixel written uses
    // serves as well.
    const int32_t keptIndex =
        frame.transparentIndex >= 0 ? frame.transparentIndex : IndexUnusedIn(plain, frame.palette);
    // A few unchanged pixels scattered about only break the coder's runs, so
    // the transparent ways are tried when at least one pixel in 16 is
    // unchanged; the one the library codes smallest is written.
    if (optimise_ && !first_ && kept * 16 >= plain.size() && kept > 0 && keptIndex >= 0) {
        uintmax_t smallest = codedSize_(r, plain);
        for (const bool alongRuns : {false, true}) {
            std::vector<uint8_t> candidate =
                KeptTransparent(frame, r, plain, static_cast<uint8_t>(keptIndex), alongRuns);
            const uintmax_t bytes = codedSize_(r, candidate);
            if (bytes < smallest) {
                smallest = bytes;
                update.indices = std::move(candidate);
                anyTransparent = true;
            }
        }
    }
    if (anyTransparent) update.transparentIndex = keptIndex;
    Show(frame, update);
    first_ = false;
    return update;
}

std::vector<uint8_t> FrameDifferencer::KeptTransparent(const QuantisedFrame& frame, const ScreenRect& r,
                                                       const std::vector<uint8_t>& plain, uint8_t transparent,
                                                       bool alongRuns) const {
    std::vector<uint8_t> indices = plain;
    size_t i = 0;
    for (int32_t y = r.top; y < r.top + r.height; ++y) {
        for (int32_t x = r.left; x < r.left + r.width; ++x, ++i) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
            if (frame.ShownAt(at) != shown_[at]) continue;
            // Along runs, an unchanged pixel keeps its index where that
            // continues the run before it.
            const bool continuesRun = alongRuns && i > 0 && indices[i - 1] == plain[i];
            if (!continuesRun) indices[i] = transparent;
        }
    }
    return indices;
}

void FrameDifferencer::Show(const QuantisedFrame& frame, const FrameUpdate& update) {
    const ScreenRect& r = update.rect;
    for (int32_t y = r.top; y < r.top + r.height; ++y) {
        for (int32_t x = r.left; x < r.left + r.width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
            shown_[at] = update.disposal == kDisposalClear ? 0 : frame.ShownAt(at);
        }
    }
}

}  // namespace quorlan::cli
