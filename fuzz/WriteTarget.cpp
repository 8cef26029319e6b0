// The writing exports driven by a fuzzed host: picture sizes, types, palette
// modes, palettes, rows, positions, delays and transparency, frames on the
// global or a local table, and a second file on the same context. After every
// successful frame the file must read back, through our reader and through
// giflib, with every frame written so far (the same indices for palette
// pictures); after every failed one it must be byte for byte what it was.
// Calls that keep to the interface must succeed.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Require.h"
#include "tests/doubles/FileFaults.h"
#include "tests/support/CheckedReading.h"
#include "tests/support/FrameCall.h"
#include "tests/support/GiflibReadBack.h"
#include "tests/support/PictureRows.h"
#include "tests/support/ScratchFile.h"

namespace quorlan::fuzz {
namespace {

constexpr int32_t kLargestScreen = 100;  // large enough for random rows to fill the LZW string table
constexpr int32_t kMostFrames = 4;
constexpr int32_t kPaletteBytes = 1024;

// Bytes that look random, from a short state the fuzzer chooses.
std::vector<uint8_t> Generated(uint32_t state, size_t count) {
    std::vector<uint8_t> bytes(count);
    state |= 1;
    for (uint8_t& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<uint8_t>(state >> 11);
    }
    return bytes;
}

uint32_t Word32(FuzzInput& input) { return input.Word() | static_cast<uint32_t>(input.Word()) << 16; }

// Pixel bytes from the input itself, random-looking ones, or long runs.
std::vector<uint8_t> PixelBytes(FuzzInput& input, size_t count) {
    switch (input.Byte() % 3) {
        case 0:
            return input.Bytes(count);
        case 1:
            return Generated(Word32(input), count);
        default: {
            std::vector<uint8_t> runs = Generated(Word32(input), count);
            const size_t run = 1 + input.Byte();
            for (size_t i = 0; i < count; ++i) runs[i] = runs[i - i % run];
            return runs;
        }
    }
}

int32_t ChooseType(uint8_t choice) {
    static const int32_t kTypes[] = {
        kImageTwoColours, kImageSixteenColours, kImage256Colours, kImage256ColoursOtherKind,
        kImageTrueColour, kImageTrueColour,     kImage256Colours, 3};
    return kTypes[choice % 8];
}

bool HasHostPalette(int32_t type) {
    return type == kImageTwoColours || type == kImageSixteenColours || type == kImage256Colours ||
           type == kImage256ColoursOtherKind;
}

bool IsKnownPaletteMode(int32_t mode) { return mode >= kPaletteOptimised && mode <= kPaletteSupplied; }

// Entries in a file of this header type: 2, 16 or 256.
int32_t TableEntries(int32_t headerType) {
    return headerType == kImageTwoColours ? 2 : headerType == kImageSixteenColours ? 16 : 256;
}

// The type the reader reports for a file whose header picture had this type.
int32_t TypeRead(int32_t headerType) {
    return headerType == kImageTwoColours ? 1 : headerType == kImageSixteenColours ? 2 : 4;
}

int32_t HostRowBytes(int32_t width) { return (width * 3 + 31) / 32 * 32; }

// A size up to limit, or now and then one that no GIF can hold.
int32_t Dimension(FuzzInput& input, int32_t limit) {
    static const int32_t kUnfit[] = {-1, -65535, 65536, INT32_MAX, INT32_MIN};
    if (input.Byte() == 255) return kUnfit[input.Byte() % 5];
    return input.UpTo(limit);
}

bool FitsGif(int32_t pixels) { return pixels >= 0 && pixels <= 65535; }

// A host picture made from the input. Rows are stored as the host hands them
// over: the packed pixels, then bytes the library must ignore (the unused
// bits of a last partial byte and the rest of the buffer). A picture of a
// size no GIF can hold has no rows: the library must refuse it unread.
class FuzzedPicture final : public ImageSource {
public:
    FuzzedPicture(FuzzInput& input, int32_t type, int32_t width, int32_t height)
        : type(type), width(width), height(height) {
        entries = Generated(Word32(input), kPaletteBytes);
        if (!FitsGif(width) || !FitsGif(height)) return;
        const int32_t colours = type == kImageTwoColours ? 2 : type == kImageSixteenColours ? 16 : 256;
        const size_t rowBytes = static_cast<size_t>(HostRowBytes(width));
        const std::vector<uint8_t> junk = Generated(Word32(input), rowBytes);
        const bool trueColour = type == kImageTrueColour;
        for (int32_t y = 0; y < height; ++y) {
            std::vector<uint8_t> pixels = PixelBytes(input, static_cast<size_t>(width) * (trueColour ? 3 : 1));
            std::vector<uint8_t> row = junk;
            if (trueColour) {
                std::copy(pixels.begin(), pixels.end(), row.begin());
            } else {
                for (uint8_t& index : pixels) index = static_cast<uint8_t>(index % colours);
                indices.insert(indices.end(), pixels.begin(), pixels.end());
                const std::vector<uint8_t> packed = testing::PackRow(type, pixels);
                std::copy(packed.begin(), packed.end(), row.begin());
                const int32_t usedBits = type == kImageTwoColours       ? width % 8
                                         : type == kImageSixteenColours ? width % 2 * 4
                                                                        : 0;
                if (usedBits != 0) row[packed.size() - 1] |= junk[0] & (0xFF >> usedBits);
            }
            rows.push_back(row);
        }
    }

    int32_t QUORLAN_HOSTCALL GetSize(int32_t, int32_t, int32_t* w, int32_t* h) override {
        *w = width;
        *h = height;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetType(int32_t, int32_t, int32_t* t) override {
        *t = type;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetPalette(int32_t, int32_t, uint8_t* buffer) override {
        std::memcpy(buffer, entries.data(), kPaletteBytes);
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetRow(int32_t, int32_t, int32_t row, uint8_t* buffer) override {
        Require(row >= 0 && row < static_cast<int32_t>(rows.size()), "GetRow asks for a row of the picture");
        const std::vector<uint8_t>& bytes = rows[rows.size() - 1 - static_cast<size_t>(row)];
        if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
        return 1;
    }

    // The first count entries as the reader hands them over: red, green, blue, 0.
    std::vector<uint8_t> EntriesRead(int32_t count) const {
        std::vector<uint8_t> read(entries.begin(), entries.begin() + 4 * count);
        for (int32_t i = 0; i < count; ++i) read[4 * i + 3] = 0;
        return read;
    }

    std::vector<uint8_t> Triples(int32_t count) const {
        std::vector<uint8_t> triples;
        for (int32_t i = 0; i < count; ++i) triples.insert(triples.end(), &entries[4 * i], &entries[4 * i + 3]);
        return triples;
    }

    int32_t type;
    int32_t width;
    int32_t height;
    std::vector<uint8_t> entries;
    std::vector<uint8_t> indices;  // top row first; palette pictures only
    std::vector<std::vector<uint8_t>> rows;
};

// Goes on until row cancelAt (never, when negative).
struct CancellingProgress final : ProgressObserver {
    explicit CancellingProgress(int32_t cancelAt) : cancelAt(cancelAt) {}
    int32_t QUORLAN_HOSTCALL Begin() override {
        Require(!begun, "Begin once");
        begun = true;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL End() override {
        Require(begun && !ended, "End once, after Begin");
        ended = true;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL Step(int32_t index, int32_t) override {
        Require(begun && !ended, "Step between Begin and End");
        return index == cancelAt ? 0 : 1;
    }

    int32_t cancelAt;
    bool begun = false;
    bool ended = false;
};

// A frame that was written, with what reading it back must give.
struct WrittenFrame {
    testing::FrameCall call;
    const FuzzedPicture* picture;
};

struct HeaderCall {
    int32_t loopCount;
    int32_t paletteMode;
    int32_t writeLoopExtension;
};

// Checks of one frame read back, named by its number when they fail.
struct FrameCheck {
    size_t frame;
    const char* reader;
    void operator()(bool holds, const char* what) const {
        if (!holds) Broken(std::string(reader) + ", frame " + std::to_string(frame) + ": " + what);
    }
};

// Whether the palette a frame is read with comes from a host palette (and so
// can be compared) or from the colour reducer.
bool HostPaletteTable(int32_t headerType, const WrittenFrame& frame) {
    return frame.call.useGlobalPalette != 0 ? HasHostPalette(headerType) : frame.picture->type != kImageTrueColour;
}

void CheckOurReading(const std::string& path, const FuzzedPicture& header, const HeaderCall& headerCall,
                     const std::vector<WrittenFrame>& frames) {
    const testing::FileRead read = testing::CheckedRead(path);
    if (!read.fault.empty()) Broken(read.fault);
    Require(read.headerResult == 1, "a written file reads");
    Require(read.width == header.width && read.height == header.height, "the screen size reads back");
    Require(read.imageCount == static_cast<int32_t>(frames.size()), "every frame written is counted");
    Require(read.loopCount == (headerCall.writeLoopExtension != 0 ? headerCall.loopCount & 0xFFFF : 1),
            "the looping count reads back");
    const int32_t entries = TableEntries(header.type);
    for (size_t i = 0; i < frames.size() && i < read.frames.size(); ++i) {
        const testing::FrameRead& got = read.frames[i];
        const WrittenFrame& frame = frames[i];
        const FrameCheck check{i, "our reader"};
        check(got.headerResult == 1 && got.pixelsResult == 1, "reads");
        check(got.left == (frame.call.left & 0xFFFF) && got.top == (frame.call.top & 0xFFFF), "position");
        check(got.delay == (frame.call.delay & 0xFFFF), "delay");
        check(got.transparentIndex == (frame.call.transparentIndex & 0xFF), "transparent index");
        check(got.width == frame.picture->width && got.height == frame.picture->height, "size");
        check(got.type == TypeRead(header.type), "type");
        if (HostPaletteTable(header.type, frame)) {
            const FuzzedPicture& owner = frame.call.useGlobalPalette != 0 ? header : *frame.picture;
            check(got.palette == owner.EntriesRead(entries), "palette");
        }
        if (frame.picture->type != kImageTrueColour) check(got.indices == frame.picture->indices, "indices");
    }
}

void CheckGiflibReading(const std::string& path, const FuzzedPicture& header, const std::vector<WrittenFrame>& frames) {
    const testing::DecodedGif gif = testing::ReadWithGiflib(path);
    if (!gif.ok) Broken("giflib cannot read a written file: error " + std::to_string(gif.error));
    Require(gif.frames.size() == frames.size(), "giflib finds every frame written");
    const int32_t entries = TableEntries(header.type);
    if (HasHostPalette(header.type)) Require(gif.globalTable == header.Triples(entries), "giflib global table");
    for (size_t i = 0; i < frames.size(); ++i) {
        const testing::DecodedFrame& got = gif.frames[i];
        const WrittenFrame& frame = frames[i];
        const FrameCheck check{i, "giflib"};
        check(got.width == frame.picture->width && got.height == frame.picture->height, "size");
        const bool transparent = frame.call.transparentIndex >= 0 && frame.call.transparentIndex <= 255;
        check(got.transparentIndex == (transparent ? frame.call.transparentIndex : -1), "transparency");
        if (frame.call.useGlobalPalette == 0 && frame.picture->type != kImageTrueColour)
            check(got.localTable == frame.picture->Triples(entries), "local table");
        if (frame.picture->type != kImageTrueColour) check(got.indices == frame.picture->indices, "indices");
    }
}

// A frame's type differs from the header's now and then, and its width may
// pass the screen's; both are refused.
int32_t FrameType(FuzzInput& input, int32_t headerType) {
    if (input.Byte() % 16 != 0) return headerType;
    return ChooseType(input.Byte());
}

void WriteOneFile(FuzzInput& input, ReadWriteContext* ctx, const std::string& path) {
    const int32_t headerType = ChooseType(input.Byte());
    const int32_t screenWidth = Dimension(input, kLargestScreen);
    const int32_t screenHeight = Dimension(input, kLargestScreen);
    FuzzedPicture header(input, headerType, screenWidth, screenHeight);
    const HeaderCall headerCall{static_cast<int32_t>(Word32(input)), input.Byte() % 4, input.Byte() % 2};
    const std::vector<uint8_t> supplied = Generated(Word32(input), kPaletteBytes);
    const int32_t headerResult = WriteFileHeader(path.c_str(), &header, headerCall.loopCount, headerCall.paletteMode,
                                                 supplied.data(), headerCall.writeLoopExtension, ctx);
    Require(quorlan::testing::OpenHandleCount() == 0, "the header's file is closed");
    const bool headerAcceptable = FitsGif(screenWidth) && FitsGif(screenHeight) &&
                                  (HasHostPalette(headerType) || IsKnownPaletteMode(headerCall.paletteMode));
    Require(headerResult == (headerAcceptable ? 1 : 0), "WriteFileHeader succeeds exactly on good calls");
    if (headerResult != 1) return;

    std::vector<FuzzedPicture> pictures;
    pictures.reserve(kMostFrames);
    std::vector<WrittenFrame> written;
    bool withoutPixels = false;
    const int32_t frameCount = 1 + input.Byte() % kMostFrames;
    for (int32_t f = 0; f < frameCount; ++f) {
        const int32_t type = FrameType(input, headerType);
        const int32_t width = Dimension(input, header.width + 2);
        const int32_t height = Dimension(input, 2 * kLargestScreen);
        pictures.emplace_back(input, type, width, height);
        FuzzedPicture& picture = pictures.back();
        // Braced lists take their values in order.
        const testing::FrameCall call{input.Byte() % 2,
                             static_cast<int16_t>(input.Word()),
                             static_cast<int16_t>(input.Word()),
                             static_cast<int16_t>(input.Word()),
                             static_cast<int16_t>(input.Word()),
                             input.Byte() % 4};
        CancellingProgress progress(input.Flag() ? input.UpTo(kLargestScreen) : -1);
        const bool observed = input.Flag();
        const std::vector<uint8_t> before = testing::FileBytes(path);
        const int32_t result = testing::AppendFrame(path, &picture, call, supplied.data(), observed ? &progress : nullptr, ctx);
        Require(quorlan::testing::OpenHandleCount() == 0, "the frame's file is closed");
        Require(progress.begun == progress.ended, "End after Begin, once");
        const bool reducedLocally = type == kImageTrueColour && call.useGlobalPalette == 0;
        const bool cancelled = observed && progress.cancelAt >= 0 && progress.cancelAt < height;
        const bool acceptable = type == headerType && FitsGif(width) && FitsGif(height) && width <= header.width &&
                                (!reducedLocally || IsKnownPaletteMode(call.paletteMode)) && !cancelled;
        Require(result == (acceptable ? 1 : 0), "WriteAnimGIFframe succeeds exactly on good calls");
        if (result != 1) {
            Require(testing::FileBytes(path) == before, "a failed frame leaves the file as it was");
            continue;
        }
        written.push_back({call, &picture});
        CheckOurReading(path, header, headerCall, written);
        // giflib refuses every image without pixels.
        withoutPixels = withoutPixels || width == 0 || height == 0;
        if (!withoutPixels) CheckGiflibReading(path, header, written);
    }
}

}  // namespace
}  // namespace quorlan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorlan::fuzz;
    static const std::string paths[2] = {quorlan::testing::ScratchPath("first.gif"), quorlan::testing::ScratchPath("second.gif")};
    FuzzInput input(data, size);
    ReadWriteContext* ctx = initReadWrite();
    Require(ctx != nullptr, "a context is made");
    const int32_t files = 1 + input.Byte() % 2;
    for (int32_t i = 0; i < files; ++i) WriteOneFile(input, ctx, paths[i]);
    endReadWrite(ctx);
    return 0;
}
