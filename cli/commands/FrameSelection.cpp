/*
 * Turns a --frames list into sorted, distinct frame numbers. Each item between commas is split at
 * its first dash into two ends, which are parsed, checked against the frame count and added to a
 * set; the first bad item throws, so no partial selection is returned.
 */
#include "cli/commands/FrameSelection.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "cli/support/CliError.h"
#include "cli/support/Counting.h"

namespace quorlan::cli {
namespace {

CliError Malformed(const std::string& item) {
    return UsageError("--frames: '" + item + "' is not a frame number or a range such as 3-5, 3- or -5");
}

int32_t ParseFrameNumber(const std::string& text, const std::string& item) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no part of a number, so stop must reach the
    // end: '3x' is refused, and so is the '-5' that '3--5' leaves as its second half.
    if (text.empty() || error != std::errc() || stop != end || value < 0) throw Malformed(item);
    return value;
}

}  // namespace

std::vector<int32_t> ParseFrameSelection(const std::string& list, int32_t frameCount) {
    std::set<int32_t> frames;
    size_t start = 0;
    // With <=, an empty list or a trailing comma, as in '3,', still yields an empty item, which is
    // refused as malformed.
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        const size_t dash = item.find('-');
        // A lone '-' counts as neither open form, so its empty first half is refused.
        const bool openStart = dash == 0 && item.size() > 1;
        const bool openEnd = dash != std::string::npos && dash + 1 == item.size() && dash > 0;
        const int32_t first = openStart ? 0 : ParseFrameNumber(item.substr(0, dash), item);
        const int32_t last = dash == std::string::npos ? first
                             : openEnd                 ? frameCount - 1
                                                       : ParseFrameNumber(item.substr(dash + 1), item);
        // Checked before the loop below, so a huge range fails before it can fill the set.
        for (const int32_t frame : {first, last}) {
            if (frame >= frameCount) {
                throw UsageError("--frames: there is no frame " + std::to_string(frame) + "; the file has " +
                                 CountOf(frameCount, "frame") + ", numbered from 0");
            }
        }
        if (last < first) throw UsageError("--frames: the range '" + item + "' runs backwards");
        for (int32_t f = first; f <= last; ++f) frames.insert(f);
        start = comma + 1;
    }
    return std::vector<int32_t>(frames.begin(), frames.end());
}

std::vector<int32_t> AllFrames(int32_t frameCount) {
    std::vector<int32_t> frames(static_cast<size_t>(std::max(frameCount, 0)));
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int32_t>(i);
    return frames;
}

}  // namespace quorlan::cli
