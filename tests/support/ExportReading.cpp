/*
 * Reads GIF files through the library's exports and keeps what the sink receives for tests to
 * judge afterwards. ReadThroughExports wraps ReadOnContext in a context of its own, and that calls
 * ReadFrameOnContext for the chosen indices. The rows stay packed and in delivery order until
 * UnpackFrame turns them into one index per byte, top row first.
 */
#include "tests/support/ExportReading.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>

namespace quorlan::testing {
namespace {

// Keeps what a frame's sink is given; the rows go into one buffer, so that
// frames of many rows cost few allocations.
class KeepingSink : public ImageSink {
public:
    explicit KeepingSink(DeliveredFrame& frame) : frame_(frame) {}

    int32_t QUORLAN_HOSTCALL SetSize(int32_t, int32_t, int32_t width, int32_t height) override {
        frame_.width = width;
        frame_.height = height;
        // SetRow appends this many bytes for a row, so the size must arrive before the rows; a
        // width of 0 or less makes it append none.
        frame_.rowBytes = width > 0 ? RowBufferBytes(width) : 0;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL SetType(int32_t, int32_t, int32_t type) override {
        frame_.type = type;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL SetPalette(int32_t, int32_t, const uint8_t* entries, int32_t byteCount) override {
        frame_.palette.assign(entries, entries + std::max(byteCount, 0));
        return 1;
    }
    int32_t QUORLAN_HOSTCALL SetRow(int32_t, int32_t, int32_t row, const uint8_t* data) override {
        frame_.rowNumbers.push_back(row);
        frame_.rows.insert(frame_.rows.end(), data, data + frame_.rowBytes);
        return 1;
    }

private:
    DeliveredFrame& frame_;
};

}  // namespace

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
    // The choice runs even when the header failed; an untouched imageCount is still -1, for which
    // EveryFrame gives an empty list.
    for (int32_t index : choose(file.imageCount)) file.frames.push_back(ReadFrameOnContext(ctx, path, index));
    return file;
}

DeliveredFrame ReadFrameOnContext(ReadWriteContext* ctx, const std::string& path, int32_t index) {
    DeliveredFrame frame;
    KeepingSink sink(frame);
    frame.index = index;
    frame.headerResult = ReadFrameHeader(path.c_str(), index, &sink, &frame.left, &frame.top,
                                         &frame.transparentIndex, &frame.delay, ctx);
    // Takes neither a path nor an index, so it depends on the context as the header call just
    // above left it.
    frame.controlResult = GetFrameControl(&frame.disposalMethod, &frame.transparencyFlag, &frame.hasControlExtension,
                                          &frame.interlaced, ctx);
    frame.pixelResult = ReadAnimGIFframe(path.c_str(), &sink, nullptr, ctx);
    return frame;
}

// Rounds up to a multiple of 32: widths 1 and 32 give 32, 33 gives 64. The bit depth plays no
// part.
int32_t RowBufferBytes(int32_t width) { return (width + 31) / 32 * 32; }

int BitsPerPixelOfType(int32_t type) {
    if (type == kImageTwoColours) return 1;
    if (type == kImageSixteenColours) return 4;
    return 8;
}

uint8_t UnpackPixel(const uint8_t* row, int bitsPerPixel, int x) {
    // Pixel 10 at 1 bit is in byte 1, shifted down by 7 - 2 = 5; at 4 bits, an even x takes the
    // high half of its byte.
    if (bitsPerPixel == 1) return (row[x / 8] >> (7 - x % 8)) & 1;
    if (bitsPerPixel == 4) return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15;
    return row[x];
}

bool UnpackFrame(const DeliveredFrame& frame, Bytes* indices) {
    if (frame.width < 0 || frame.height < 0) return false;
    int bits = BitsPerPixelOfType(frame.type);
    indices->assign(static_cast<size_t>(frame.width) * frame.height, 0);
    std::vector<bool> seen(frame.height, false);
    for (size_t r = 0; r < frame.rowNumbers.size(); ++r) {
        int32_t top = frame.height - 1 - frame.rowNumbers[r];
        // With height 3, row 0 maps to top 2 and row 2 to top 0, while row 3 gives -1 and row -1
        // gives 3, both refused. As repeats are refused too, a matching count at the end proves
        // that no row is missing.
        if (top < 0 || top >= frame.height || seen[top]) return false;
        seen[top] = true;
        const uint8_t* row = frame.rows.data() + r * frame.rowBytes;
        for (int x = 0; x < frame.width; ++x)
            (*indices)[static_cast<size_t>(top) * frame.width + x] = UnpackPixel(row, bits, x);
    }
    return frame.rowNumbers.size() == static_cast<size_t>(frame.height);
}

int OpenDescriptorCount() {
#if defined(_WIN32)
    // The files the library opens are kernel handles of the process.
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    return static_cast<int>(handles);
#else
    // The iterator's own descriptor for the directory is counted too, so compare two results
    // instead of reading one as an absolute number.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
#endif
}

}  // namespace quorlan::testing
