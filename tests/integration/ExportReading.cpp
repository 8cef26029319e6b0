/*
 * Drives the reading exports as a host would and records what they deliver. ReadThroughExports
 * runs ReadOnContext on a context of its own, while calling ReadOnContext directly lets several
 * reads share one. UnpackFrame then turns a frame's packed rows into one index a byte, top row
 * first.
 */
#include "tests/integration/ExportReading.h"

#include <filesystem>

#include "tests/doubles/HostDoubles.h"

namespace quorlan::testing {

std::vector<int32_t> EveryFrame(int32_t imageCount) {
    std::vector<int32_t> frames;
    for (int32_t i = 0; i < imageCount; ++i) frames.push_back(i);
    return frames;
}

DeliveredFile ReadThroughExports(const std::string& path, const FrameChoice& choose) {
    ReadWriteContext* ctx = initReadWrite();
    if (ctx == nullptr) return DeliveredFile();
    DeliveredFile file = ReadOnContext(ctx, path, choose);
    endReadWrite(ctx);
    return file;
}

DeliveredFile ReadOnContext(ReadWriteContext* ctx, const std::string& path, const FrameChoice& choose) {
    DeliveredFile file;
    file.result = ReadFileHeader(path.c_str(), &file.width, &file.height, &file.imageCount, &file.loopCount, ctx);
    for (int32_t index : choose(file.imageCount)) {
        CallLog log;
        RecordingSink sink(log);
        DeliveredFrame frame;
        frame.index = index;
        frame.headerResult = ReadFrameHeader(path.c_str(), index, &sink, &frame.left, &frame.top,
                                             &frame.transparentIndex, &frame.delay, ctx);
        // Takes no index: the frame is the one named by the ReadFrameHeader call just before, on
        // the same context. It runs even if that call failed, so each chosen index gets an entry.
        frame.pixelResult = ReadAnimGIFframe(path.c_str(), &sink, nullptr, ctx);
        frame.type = sink.type;
        frame.width = sink.width;
        frame.height = sink.height;
        frame.palette = sink.palette;
        frame.rowNumbers = sink.rowNumbers;
        frame.rows = sink.rows;
        file.frames.push_back(std::move(frame));
    }
    return file;
}

int BitsPerPixelOfType(int32_t type) {
    if (type == kImageTwoColours) return 1;
    if (type == kImageSixteenColours) return 4;
    return 8;
}

// The leftmost pixel sits in the highest bits: at 1 bit, x = 10 is bit 5 of byte 1; at 4 bits, x =
// 3 is the low half of byte 1.
uint8_t UnpackPixel(const Bytes& row, int bitsPerPixel, int x) {
    if (bitsPerPixel == 1) return (row[x / 8] >> (7 - x % 8)) & 1;
    if (bitsPerPixel == 4) return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15;
    return row[x];
}

bool UnpackFrame(const DeliveredFrame& frame, Bytes* indices) {
    if (frame.width < 0 || frame.height < 0) return false;
    int bits = BitsPerPixelOfType(frame.type);
    indices->assign(static_cast<size_t>(frame.width) * frame.height, 0);
    std::vector<bool> seen(frame.height, false);
    for (size_t r = 0; r < frame.rows.size(); ++r) {
        // Row numbers count from the bottom: at height 16, row 0 lands at 15.
        int32_t top = frame.height - 1 - frame.rowNumbers[r];
        if (top < 0 || top >= frame.height || seen[top]) return false;
        seen[top] = true;
        for (int x = 0; x < frame.width; ++x)
            (*indices)[static_cast<size_t>(top) * frame.width + x] = UnpackPixel(frame.rows[r], bits, x);
    }
    // Repeats were refused above, so a full count means every row came exactly once.
    return frame.rows.size() == static_cast<size_t>(frame.height);
}

int OpenDescriptorCount() {
    int count = 0;
    // The iterator's own open directory is listed too, so compare counts only with each other.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

}  // namespace quorlan::testing
