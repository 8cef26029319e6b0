/*
 * Each host method first appends its name and input arguments to the log, then stores or supplies
 * the data and returns 1. Objects given the same log therefore leave one sequence of calls across
 * all of them. The exception to the fixed result is Step, which can return 0 to cancel.
 */
#include "tests/doubles/HostDoubles.h"

#include <algorithm>
#include <cstring>

namespace quorlan::testing {

// A call without arguments gives "Begin()", one with three gives "SetRow(0, 0, 5)".
std::string Describe(const HostCall& call) {
    std::string text = call.name + "(";
    for (size_t i = 0; i < call.args.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(call.args[i]);
    }
    return text + ")";
}

std::vector<std::string> Names(const std::vector<HostCall>& calls) {
    std::vector<std::string> names;
    for (const HostCall& call : calls) names.push_back(call.name);
    return names;
}

int32_t RecordingSink::SetSize(int32_t a, int32_t b, int32_t w, int32_t h) {
    log_.push_back({"SetSize", {a, b, w, h}});
    // SetRow sizes its copy from this width, so the size has to arrive before the rows.
    width = w;
    height = h;
    return 1;
}

int32_t RecordingSink::SetType(int32_t a, int32_t b, int32_t t) {
    log_.push_back({"SetType", {a, b, t}});
    type = t;
    return 1;
}

int32_t RecordingSink::SetPalette(int32_t a, int32_t b, const uint8_t* entries, int32_t byteCount) {
    log_.push_back({"SetPalette", {a, b, byteCount}});
    // A negative byteCount stores an empty palette, while the log keeps the number as given.
    palette.assign(entries, entries + std::max(byteCount, 0));
    return 1;
}

int32_t RecordingSink::SetRow(int32_t a, int32_t b, int32_t row, const uint8_t* data) {
    log_.push_back({"SetRow", {a, b, row}});
    rowNumbers.push_back(row);
    // A width of 33 gives 64 bytes, and a width not yet set gives an empty row.
    size_t bytes = width > 0 ? static_cast<size_t>((width + 31) / 32) * 32 : 0;
    rows.emplace_back(data, data + bytes);
    return 1;
}

int32_t RecordingProgress::Begin() {
    log_.push_back({"Begin", {}});
    return 1;
}

int32_t RecordingProgress::End() {
    log_.push_back({"End", {}});
    return 1;
}

int32_t RecordingProgress::Step(int32_t index, int32_t total) {
    log_.push_back({"Step", {index, total}});
    return index == cancelAtIndex_ ? 0 : 1;
}

int32_t ScriptedSource::GetSize(int32_t a, int32_t b, int32_t* w, int32_t* h) {
    log_.push_back({"GetSize", {a, b}});
    *w = width;
    *h = height;
    return 1;
}

int32_t ScriptedSource::GetType(int32_t a, int32_t b, int32_t* t) {
    log_.push_back({"GetType", {a, b}});
    *t = type;
    return 1;
}

int32_t ScriptedSource::GetPalette(int32_t a, int32_t b, uint8_t* entries) {
    log_.push_back({"GetPalette", {a, b}});
    // A shorter palette leaves the rest of the caller's buffer as it was.
    std::memcpy(entries, palette.data(), std::min<size_t>(palette.size(), 1024));
    return 1;
}

int32_t ScriptedSource::GetRow(int32_t a, int32_t b, int32_t row, uint8_t* buffer) {
    log_.push_back({"GetRow", {a, b, row}});
    if (rowBytes) {
        std::vector<uint8_t> bytes = rowBytes(row);
        // The whole vector is copied, so the test's row must fit the buffer.
        std::memcpy(buffer, bytes.data(), bytes.size());
    }
    return 1;
}

}  // namespace quorlan::testing
