/*
 * Writes one GifSummary either as an aligned text table or as a JSON object. Both forms take their
 * values straight from the summary and share LoopingInWords, so the wording for the loop count
 * agrees between them. The text form builds its table lines with Format, while the JSON form
 * builds the whole document first and prints it in one go.
 */
#include "cli/commands/InfoReport.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace quorlan::cli {
namespace {

// The values go through C varargs, so a std::string must be passed as c_str(). snprintf cuts a
// line at 255 characters, newline included, which is why the file's path is streamed directly and
// not formatted here.
template <typename... Values>
std::string Format(const char* format, Values... values) {
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

// A delay of 7 gives "7 cs (70 ms)".
std::string DelayInWords(int32_t centiseconds) {
    return std::to_string(centiseconds) + " cs (" + std::to_string(centiseconds * 10) + " ms)";
}

}  // namespace

std::string LoopingInWords(int32_t loopCount) {
    if (loopCount == 0) return "forever";
    if (loopCount == 1) return "play once";
    return std::to_string(loopCount) + " repetitions";
}

void WriteInfoText(std::ostream& out, const GifSummary& summary) {
    const GifHeader& header = summary.header;
    out << summary.path << "\n"
        << "  screen   " << header.width << " x " << header.height << "\n"
        << "  images   " << header.imageCount << "\n"
        << "  looping  " << header.loopCount << " (" << LoopingInWords(header.loopCount) << ")\n";
    // Without frames the report ends here, with no column titles over an empty table.
    if (summary.frames.empty()) return;
    // The widths here must match those of the row format below, or the titles drift off their
    // columns.
    out << "\n" << Format("  %5s %5s %5s %6s %6s  %-18s %11s %8s %10s  %s\n", "frame", "left", "top", "width",
                          "height", "delay", "transparent", "disposal", "interlaced", "palette");
    for (const FrameSummary& frame : summary.frames) {
        const std::string transparent =
            frame.control.transparent ? std::to_string(frame.header.transparentIndex) : std::string("-");
        out << Format("  %5d %5d %5d %6d %6d  %-18s %11s %8d %10s  %d %s\n", frame.index, frame.header.left,
                      frame.header.top, frame.width, frame.height, DelayInWords(frame.header.delay).c_str(),
                      transparent.c_str(), frame.control.disposal, frame.control.interlaced ? "yes" : "no",
                      frame.paletteSize, frame.localPalette ? "local" : "global");
    }
}

void WriteInfoJson(std::ostream& out, const GifSummary& summary) {
    const GifHeader& header = summary.header;
    // Made an array explicitly, so that a file without frames reports [] and not null.
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    for (const FrameSummary& frame : summary.frames) {
        nlohmann::ordered_json entry = {{"index", frame.index},
                                        {"left", frame.header.left},
                                        {"top", frame.header.top},
                                        {"width", frame.width},
                                        {"height", frame.height},
                                        {"delayCentiseconds", frame.header.delay},
                                        {"delayMilliseconds", frame.header.delay * 10},
                                        {"disposal", frame.control.disposal},
                                        {"transparent", frame.control.transparent}};
        // The library reports an index also for a frame that is not transparent; it means nothing there.
        if (frame.control.transparent) entry["transparentIndex"] = frame.header.transparentIndex;
        // ordered_json prints keys in the order they were added, so transparentIndex, when
        // present, comes between transparent and interlaced.
        entry["interlaced"] = frame.control.interlaced;
        entry["paletteSize"] = frame.paletteSize;
        entry["localPalette"] = frame.localPalette;
        frames.push_back(entry);
    }
    const nlohmann::ordered_json report = {{"file", summary.path},
                                           {"width", header.width},
                                           {"height", header.height},
                                           {"images", header.imageCount},
                                           {"loopCount", header.loopCount},
                                           {"looping", LoopingInWords(header.loopCount)},
                                           {"frames", frames}};
    // A file name that is not UTF-8 shows with replacement characters.
    out << report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

}  // namespace quorlan::cli
