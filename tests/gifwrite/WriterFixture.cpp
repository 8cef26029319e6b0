/*
 * Gives each test of the writing exports a fresh context, a reset reducer and known palettes, and
 * builds the byte strings such tests compare with. SetUp resets the reducer and creates the
 * context; a test then describes a picture in source and calls WriteHeader before WriteFrame,
 * which share path, supplied and ctx. Pictures are row callbacks that turn the host's bottom-up
 * row numbers into the top-first order the tests write their pixels in.
 */
#include "tests/gifwrite/WriterFixture.h"

#include <algorithm>

namespace quorlan::testing {

Bytes HostPalette() {
    Bytes entries(1024);
    for (int i = 0; i < 256; ++i) {
        entries[4 * i] = static_cast<uint8_t>(i);
        entries[4 * i + 1] = static_cast<uint8_t>(255 - i);
        // The product wraps at 256: entry 37 gets 259 - 256 = 3.
        entries[4 * i + 2] = static_cast<uint8_t>(7 * i);
        entries[4 * i + 3] = 0x99;
    }
    return entries;
}

Bytes HostTriples(int count) {
    Bytes entries = HostPalette();
    Bytes triples;
    // The end pointer is exclusive, so the fourth byte is dropped; count may be at most 256.
    for (int i = 0; i < count; ++i) triples.insert(triples.end(), &entries[4 * i], &entries[4 * i + 3]);
    return triples;
}

Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Slice(const Bytes& bytes, size_t offset, size_t count) {
    if (offset > bytes.size()) return Bytes();
    // A slice running past the end is cut short: offset 8, count 5 of 10 bytes gives 2.
    const size_t end = std::min(bytes.size(), offset + count);
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

void WriterTest::SetUp() {
    for (int i = 0; i < 256; ++i) script.fixed.push_back({uint8_t(i), uint8_t(i / 2), uint8_t(i / 3), 0});
    for (int i = 0; i < 40; ++i) script.derived.push_back({uint8_t(200 - i), uint8_t(i), uint8_t(3 * i), 0});
    ResetReducer(script);
    ctx = initReadWrite();
    ASSERT_NE(ctx, nullptr);
    path = TempPath("out.gif");
    source.palette = HostPalette();
    supplied = HostPalette();
    // Changing each red byte makes every supplied entry differ from the picture's own, so a table
    // shows which palette it came from.
    for (size_t i = 0; i < supplied.size(); i += 4) supplied[i] ^= 0x5A;
}

void WriterTest::TearDown() { endReadWrite(ctx); }

void WriterTest::ShowIndices(ScriptedSource& source, int32_t imageType, int width, int height,
                             const std::vector<uint8_t>& indices) {
    source.type = imageType;
    source.width = width;
    source.height = height;
    source.rowBytes = [=](int32_t hostRow) {
        // Host row 0 is the bottom one: in a 3 x 2 picture it starts at index 3. The callback
        // holds its own copy of indices, so the caller's vector may go.
        const size_t top = static_cast<size_t>(height - 1 - hostRow) * static_cast<size_t>(width);
        return PackRow(imageType, std::vector<uint8_t>(indices.begin() + top, indices.begin() + top + width));
    };
}

void WriterTest::ShowRedBytes(ScriptedSource& source, int width, int height, const std::vector<uint8_t>& red) {
    source.type = kImageTrueColour;
    source.width = width;
    source.height = height;
    source.rowBytes = [=](int32_t hostRow) {
        Bytes row(static_cast<size_t>(width) * 3, 0x40);
        const size_t top = static_cast<size_t>(height - 1 - hostRow) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) row[3 * x] = red[top + x];
        return row;
    };
}

void WriterTest::StartTrueColourFile(int side, uint8_t red, int32_t paletteMode, Bytes* written) {
    ShowRedBytes(source, side, side, std::vector<uint8_t>(static_cast<size_t>(side * side), red));
    // A failed assertion returns from this method only, leaving written untouched while the
    // calling test goes on.
    ASSERT_EQ(WriteHeader(source, 0, 0, paletteMode), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    *written = ReadBytes(path);
}

int32_t WriterTest::WriteHeader(ImageSource& picture, int32_t writeLoopExtension, int32_t loopCount,
                                int32_t paletteMode) {
    return ::WriteFileHeader(path.c_str(), &picture, loopCount, paletteMode, supplied.data(), writeLoopExtension,
                             ctx);
}

int32_t WriterTest::WriteFrame(ImageSource& picture, const FrameArgs& args) {
    // Without a palette of its own, a frame gets the one WriteHeader passes.
    const uint8_t* palette = args.suppliedPalette != nullptr ? args.suppliedPalette : supplied.data();
    return ::WriteAnimGIFframe(path.c_str(), &picture, args.useGlobalPalette, args.left, args.top, args.delay,
                               args.transparentIndex, args.paletteMode, palette, args.progress, ctx);
}

}  // namespace quorlan::testing
