/*
 * Reads a GIF file through the library's exports with a sink and a progress observer that check
 * the calls they receive, and compares two such readings. CheckedRead drives a Reader, whose
 * Header must come before Pixels, because the row checks rely on the type and size that the header
 * calls stored in the frame. Sink and observer are armed with an Expect call before a library call
 * uses them. They share one Faults object, which writes into the returned reading, so a broken
 * invariant becomes plain data that Difference can compare.
 */
#include "tests/support/CheckedReading.h"

#include <climits>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "api/Quorlan.h"
#include "tests/support/ExportReading.h"

namespace quorlan::testing {
namespace {

constexpr int32_t kLargestDimension = 65535;
constexpr int32_t kPaletteBufferBytes = 1024;
constexpr size_t kMostStoredPixels = size_t{1} << 16;
// The row buffer of the widest frame: (65535 + 31) / 32 * 32 = 65536 bytes. The zero block in
// CheckRow has this size, so its comparison stays in bounds.
constexpr size_t kLargestRowBufferBytes = (kLargestDimension + 31) / 32 * 32;

// A valid count is 0 or four bytes for each of 2, 4, 8 and so on up to 256 entries, so 8 and 1024
// pass while 12, three entries, does not. The upper limit also keeps SetPalette's loop inside its
// buffer.
bool IsPaletteByteCount(int32_t byteCount) {
    if (byteCount == 0) return true;
    for (int32_t entries = 2; entries <= 256; entries *= 2)
        if (byteCount == 4 * entries) return true;
    return false;
}

// Records the first broken invariant, with the frame it was met in.
class Faults {
public:
    explicit Faults(std::string& first) : first_(first) {}
    void Frame(int32_t index) { frame_ = index; }
    void Report(const std::string& what) {
        if (first_.empty()) first_ = "frame " + std::to_string(frame_) + ": " + what;
    }

private:
    std::string& first_;
    int32_t frame_ = -1;
};

class CheckingSink : public ImageSink {
public:
    explicit CheckingSink(Faults& faults) : faults_(faults) {}

    // What a ReadFrameHeader call is about to hand over goes to frame.
    void ExpectHeader(FrameRead* frame) {
        // The frame is borrowed, and Header passes a local one, so the sink needs a new Expect
        // call before the next library call that uses it.
        frame_ = frame;
        headerCalls_ = 0;
        rowsExpected_ = false;
    }
    // The rows of a ReadAnimGIFframe call go to frame, which holds what the
    // last successful ReadFrameHeader gave the sink.
    void ExpectRows(FrameRead& frame) {
        frame_ = &frame;
        rowsExpected_ = true;
        delivered_.assign(static_cast<size_t>(frame.height), false);
    }
    int32_t HeaderCalls() const { return headerCalls_; }

    int32_t QUORLAN_HOSTCALL SetType(int32_t a, int32_t b, int32_t type) override {
        Leading(a, b, "SetType");
        if (!HeaderCall(0, "SetType")) return 0;
        if (type != 1 && type != 2 && type != 4) faults_.Report("type code " + std::to_string(type));
        frame_->type = type;
        return 1;
    }

    int32_t QUORLAN_HOSTCALL SetSize(int32_t a, int32_t b, int32_t width, int32_t height) override {
        Leading(a, b, "SetSize");
        if (!HeaderCall(1, "SetSize")) return 0;
        if (width < 0 || width > kLargestDimension || height < 0 || height > kLargestDimension)
            faults_.Report("size " + std::to_string(width) + " x " + std::to_string(height));
        frame_->width = width;
        frame_->height = height;
        return 1;
    }

    int32_t QUORLAN_HOSTCALL SetPalette(int32_t a, int32_t b, const uint8_t* entries, int32_t byteCount) override {
        Leading(a, b, "SetPalette");
        if (!HeaderCall(2, "SetPalette")) return 0;
        if (!IsPaletteByteCount(byteCount)) {
            faults_.Report("palette byte count " + std::to_string(byteCount));
            return 0;
        }
        // The whole buffer is the library's promise; reading it all lets the
        // address checker see a short one.
        uint8_t whole[kPaletteBufferBytes];
        std::memcpy(whole, entries, sizeof whole);
        // Entries are four bytes long, so the fourth bytes sit at 3, 7, 11 and so on; byteCount is
        // at most 1024 here, which keeps i inside the copy.
        for (int32_t i = 3; i < byteCount; i += 4)
            if (whole[i] != 0) faults_.Report("palette entry with a nonzero fourth byte");
        frame_->palette.assign(whole, whole + byteCount);
        return 1;
    }

    int32_t QUORLAN_HOSTCALL SetRow(int32_t a, int32_t b, int32_t row, const uint8_t* data) override {
        Leading(a, b, "SetRow");
        if (!rowsExpected_) {
            faults_.Report("SetRow outside a frame's rows");
            return 0;
        }
        FrameRead& frame = *frame_;
        if (row < 0 || row >= frame.height) {
            faults_.Report("row number " + std::to_string(row) + " of " + std::to_string(frame.height));
            return 0;
        }
        if (delivered_[row]) faults_.Report("row " + std::to_string(row) + " delivered twice");
        delivered_[row] = true;
        // A repeated row counts too: rows 0, 0 and 2 of a three-row frame give 3, which satisfies
        // the count in Pixels, so the missing row shows up through the duplicate report alone.
        ++frame.rowsDelivered;
        CheckRow(frame, row, data);
        return 1;
    }

private:
    void Leading(int32_t a, int32_t b, const char* operation) {
        if (a != 0 || b != 0) faults_.Report(std::string(operation) + " with nonzero leading arguments");
    }

    // SetType, SetSize and SetPalette come once each, in that order.
    bool HeaderCall(int32_t position, const char* operation) {
        // A refused call leaves the count alone: without SetType, SetSize finds 0 instead of 1 and
        // SetPalette 0 instead of 2, and both fail. A repeated SetPalette finds 3 and fails as
        // well.
        if (rowsExpected_ || frame_ == nullptr || headerCalls_ != position) {
            faults_.Report(std::string(operation) + " out of order");
            return false;
        }
        ++headerCalls_;
        return true;
    }

    // The whole buffer is copied first, so that the address checker sees a
    // short one; the checks and the digest look at the copy, through library
    // functions the fuzzer does not trace.
    void CheckRow(FrameRead& frame, int32_t row, const uint8_t* data) {
        const int32_t depth = BitsPerPixelOfType(frame.type);
        const size_t bytes = static_cast<size_t>(RowBufferBytes(frame.width));
        if (bytes == 0) return;
        copy_.resize(bytes);
        std::memcpy(copy_.data(), data, bytes);
        const uint64_t rowHash =
            std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(copy_.data()), bytes));
        // Multiplying before the row number is added makes the digest depend on delivery order as
        // well as content; overflow wraps, as the type is unsigned. std::hash promises equal
        // results only within one run of the program, so digests of separate runs are not
        // comparable.
        frame.rowDigest = (frame.rowDigest ^ rowHash) * 0x100000001B3ull + static_cast<uint32_t>(row);
        // After the last pixel: the rest of its byte, then whole bytes of zeros.
        const size_t bits = static_cast<size_t>(frame.width) * depth;
        const size_t zerosFrom = (bits + 7) / 8;
        // With width 5 at 1 bit the mask is 0xFF >> 5 = 0x07, the three low bits of byte 0, and
        // zerosFrom is 1. The test for whole bytes comes first because at width 32 and 8 bits,
        // bits / 8 is 32, one past the end of the 32-byte copy.
        const bool restOfByteClear = bits % 8 == 0 || (copy_[bits / 8] & (0xFF >> (bits % 8))) == 0;
        static const uint8_t kZeros[kLargestRowBufferBytes] = {};
        if (!restOfByteClear || std::memcmp(copy_.data() + zerosFrom, kZeros, bytes - zerosFrom) != 0)
            faults_.Report("nonzero bits after the last pixel of row " + std::to_string(row));
        if (frame.indices.empty()) return;
        // Rows are numbered from the bottom, indices from the top: in a frame of height 4, row 0
        // goes to the last line, at 3 * width.
        uint8_t* out = frame.indices.data() + static_cast<size_t>(frame.height - 1 - row) * frame.width;
        if (depth == 8) {
            std::memcpy(out, copy_.data(), static_cast<size_t>(frame.width));
            return;
        }
        for (int32_t x = 0; x < frame.width; ++x) out[x] = UnpackPixel(copy_.data(), depth, x);
    }

    Faults& faults_;
    FrameRead* frame_ = nullptr;
    int32_t headerCalls_ = 0;
    bool rowsExpected_ = false;
    std::vector<bool> delivered_;
    std::vector<uint8_t> copy_;
};

// Begin once, then Step(0, total), Step(1, total), ... and End exactly once.
class CheckingProgress : public ProgressObserver {
public:
    explicit CheckingProgress(Faults& faults) : faults_(faults) {}

    // Needed before each pixel read, since a begun_ left over from the previous frame would be
    // reported as a second Begin.
    void Expect(int32_t total) {
        total_ = total;
        begun_ = false;
        ended_ = false;
        steps_ = 0;
    }
    bool Begun() const { return begun_; }
    bool Ended() const { return ended_; }
    int32_t Steps() const { return steps_; }

    int32_t QUORLAN_HOSTCALL Begin() override {
        if (begun_) faults_.Report("Begin twice");
        begun_ = true;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL End() override {
        if (!begun_ || ended_) faults_.Report("End without Begin, or twice");
        ended_ = true;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL Step(int32_t index, int32_t total) override {
        if (!begun_ || ended_) faults_.Report("Step outside Begin and End");
        if (index != steps_ || total != total_)
            faults_.Report("Step(" + std::to_string(index) + ", " + std::to_string(total) + ") as step " +
                           std::to_string(steps_) + " of " + std::to_string(total_));
        ++steps_;
        return 1;
    }

private:
    Faults& faults_;
    int32_t total_ = 0;
    bool begun_ = false;
    bool ended_ = false;
    int32_t steps_ = 0;
};

struct Reader {
    const char* path;
    ReadWriteContext* ctx;
    Faults& faults;
    CheckingSink& sink;
    CheckingProgress& progress;
    FrameRead configured;  // what the last successful ReadFrameHeader gave the sink

    FrameRead Header(int32_t index) {
        FrameRead frame;
        frame.index = index;
        faults.Frame(index);
        sink.ExpectHeader(&frame);
        frame.headerResult =
            ReadFrameHeader(path, index, &sink, &frame.left, &frame.top, &frame.transparentIndex, &frame.delay, ctx);
        // The sink must have been configured fully or not at all: one or two calls are a fault
        // whichever result came back.
        if (frame.headerResult == 1 && sink.HeaderCalls() != 3)
            faults.Report("a frame header without all three sink calls");
        if (frame.headerResult != 1 && sink.HeaderCalls() != 0) faults.Report("a failed frame header reached the sink");
        if (frame.headerResult != 0 && frame.headerResult != 1) faults.Report("ReadFrameHeader result not 1 or 0");
        // A failed header leaves the earlier configuration in place, which Beyond uses to size its
        // pixel read.
        if (frame.headerResult == 1) configured = frame;
        return frame;
    }

    // Reads the pixels of the selected frame into frame, which holds the
    // sink's configuration.
    void Pixels(FrameRead& frame, bool withProgress) {
        // The frame may carry the totals of an earlier read, as the copy CheckedRead makes of
        // frame 0 does; without a fresh count and start value the second read could not match the
        // first.
        frame.rowsDelivered = 0;
        frame.rowDigest = 0xCBF29CE484222325ull;
        // Both factors are widened first, as 65535 * 65535 overflows a 32-bit int. Above the limit
        // the vector stays empty, which tells CheckRow to skip unpacking.
        const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
        frame.indices.assign(pixels <= kMostStoredPixels ? pixels : 0, 0);
        sink.ExpectRows(frame);
        progress.Expect(frame.height);
        frame.pixelsResult = ReadAnimGIFframe(path, &sink, withProgress ? &progress : nullptr, ctx);
        if (frame.pixelsResult != 0 && frame.pixelsResult != 1) faults.Report("ReadAnimGIFframe result not 1 or 0");
        if (frame.pixelsResult == 1 && frame.rowsDelivered != frame.height) faults.Report("success without every row");
        if (!withProgress) return;
        // Both may be false when a read fails before it starts, but a Begin must be matched by an
        // End even on failure.
        if (progress.Begun() != progress.Ended()) faults.Report("Begin without End");
        if (frame.pixelsResult == 1 && progress.Steps() != frame.height)
            faults.Report("success without a Step per row");
        // A Step may be one ahead of the rows, as when a read fails between Step(2) and its row: 3
        // steps and 2 rows pass. Three rows after 2 steps do not.
        if (frame.rowsDelivered > progress.Steps() || progress.Steps() > frame.rowsDelivered + 1)
            faults.Report("rows and Steps out of step");
        if (!progress.Begun() && frame.rowsDelivered > 0) faults.Report("rows before Begin");
    }

    // A frame index the file may not reach. A negative one is never found,
    // and then nothing may reach the host, not even from a pixel read, which
    // looks for the failed index again.
    FrameRead Beyond(int32_t index) {
        FrameRead frame = Header(index);
        if (index < 0 && frame.headerResult != 0) faults.Report("a negative frame index was found");
        if (frame.headerResult == 1) {
            Pixels(frame, true);
            return frame;
        }
        // Rows are checked against the size of the last good frame; if no header succeeded, the
        // height is 0 and a delivered row is out of range. This copy is dropped, so its pixel
        // results do not reach the returned frame.
        FrameRead rows = configured;
        Pixels(rows, true);
        if (index < 0 && (rows.pixelsResult != 0 || progress.Begun() || rows.rowsDelivered > 0))
            faults.Report("pixels delivered for a negative frame index");
        return frame;
    }
};

// For frames too large to keep indices both vectors are empty, and the digest alone covers the
// pixels.
bool SameFrame(const FrameRead& a, const FrameRead& b) {
    return a.index == b.index && a.headerResult == b.headerResult && a.left == b.left && a.top == b.top &&
           a.transparentIndex == b.transparentIndex && a.delay == b.delay && a.type == b.type && a.width == b.width &&
           a.height == b.height && a.palette == b.palette && a.pixelsResult == b.pixelsResult &&
           a.rowsDelivered == b.rowsDelivered && a.rowDigest == b.rowDigest && a.indices == b.indices;
}

}  // namespace

bool FrameRead::operator==(const FrameRead& other) const { return SameFrame(*this, other); }

bool FileRead::operator==(const FileRead& other) const { return Difference(*this, other).empty(); }

FileRead CheckedRead(const std::string& path) {
    FileRead file;
    Faults faults(file.fault);
    ReadWriteContext* ctx = initReadWrite();
    if (ctx == nullptr) {
        faults.Report("no context");
        return file;
    }
    file.headerResult = ReadFileHeader(path.c_str(), &file.width, &file.height, &file.imageCount, &file.loopCount, ctx);
    if (file.headerResult == 1 && (file.imageCount < 0 || file.loopCount < 0 || file.loopCount > kLargestDimension))
        faults.Report("file header counts out of range");
    if (file.headerResult != 1) {
        if (file.headerResult != 0) faults.Report("ReadFileHeader result not 1 or 0");
        endReadWrite(ctx);
        return file;
    }

    CheckingSink sink(faults);
    CheckingProgress progress(faults);
    Reader reader{path.c_str(), ctx, faults, sink, progress, FrameRead()};
    const int32_t framesRead = file.imageCount < kMostFramesRead ? file.imageCount : kMostFramesRead;
    for (int32_t index = 0; index < framesRead; ++index) {
        FrameRead frame = reader.Header(index);
        if (frame.headerResult == 1) {
            reader.Pixels(frame, true);
            // The second read goes into a copy so that the first result is what gets stored. For
            // later frames the copy is untouched and the comparison below holds trivially.
            FrameRead again = frame;
            if (index == 0) reader.Pixels(again, false);
            if (again.pixelsResult != frame.pixelsResult || again.rowDigest != frame.rowDigest)
                faults.Report("a second read of the frame without progress differs");
        }
        file.frames.push_back(std::move(frame));
    }
    // Runs after the frames, so that configured holds the last one that succeeded. The order is
    // fixed, since Difference pairs these reads by position.
    for (int32_t index : {file.imageCount, file.imageCount + 1, -1, INT32_MIN, INT32_MAX})
        file.beyond.push_back(reader.Beyond(index));
    endReadWrite(ctx);
    return file;
}

std::string Difference(const FileRead& expected, const FileRead& actual) {
    if (expected.headerResult != actual.headerResult || expected.width != actual.width ||
        expected.height != actual.height || expected.imageCount != actual.imageCount ||
        expected.loopCount != actual.loopCount)
        return "the file header differs";
    if (expected.fault != actual.fault) return "the faults differ: '" + expected.fault + "' and '" + actual.fault + "'";
    if (expected.frames.size() != actual.frames.size() || expected.beyond.size() != actual.beyond.size())
        return "the number of frames read differs";
    for (size_t i = 0; i < expected.frames.size(); ++i)
        if (!(expected.frames[i] == actual.frames[i])) return "frame " + std::to_string(i) + " differs";
    // Names the index that was asked for, such as -1, not the position in the list.
    for (size_t i = 0; i < expected.beyond.size(); ++i)
        if (!(expected.beyond[i] == actual.beyond[i]))
            return "frame index " + std::to_string(expected.beyond[i].index) + " differs";
    return "";
}

}  // namespace quorlan::testing
