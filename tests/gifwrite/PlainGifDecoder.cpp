/*
 * Turns a GIF file into its screen size, colour tables, loop count and frames of top-down colour
 * indices, doing its own LZW decoding. The whole file is loaded behind a cursor whose failure flag
 * stays set, so a run of reads can be checked once at its end. Extension blocks met before an
 * image collect in a pending frame; the image data then completes it and it joins the list. Only
 * the trailer marks the result as good, and frames read before a failure remain in it.
 */
#include "tests/gifwrite/PlainGifDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

namespace quorlan::testing {
namespace {

constexpr int kCannotOpen = 1;
constexpr int kNotAWholeGif = 2;

// The file's bytes with a cursor; every read past the end marks it broken.
struct Cursor {
    std::vector<uint8_t> bytes;
    size_t at = 0;
    bool broken = false;

    // The 0 returned past the end also reads as a sub-block terminator, so a loop over cut-off
    // data comes to a stop.
    uint8_t byte() {
        if (at >= bytes.size()) {
            broken = true;
            return 0;
        }
        return bytes[at++];
    }
    int word() {
        // Read in its own statement because the operands of | may be evaluated in either order;
        // bytes 0x2C 0x01 give 300.
        const int low = byte();
        return low | byte() << 8;
    }
    std::vector<uint8_t> take(size_t count) {
        // The cursor never passes the size, so this subtraction cannot wrap, whereas at + count
        // could. A short read moves to the end and returns nothing.
        if (bytes.size() - at < count) {
            broken = true;
            at = bytes.size();
            return {};
        }
        at += count;
        const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        return {end - static_cast<std::ptrdiff_t>(count), end};
    }
};

// The colour table a packed field announces, or none.
std::vector<uint8_t> Table(Cursor& in, uint8_t packed) {
    if ((packed & 0x80) == 0) return {};
    // Three bytes for each of 2 to the power n + 1 colours: low bits of 0 give 6 bytes, 7 gives
    // 768.
    return in.take(size_t{3} << ((packed & 0x07) + 1));
}

// The data sub-blocks up to the terminator, joined.
std::vector<uint8_t> SubBlocks(Cursor& in) {
    std::vector<uint8_t> data;
    for (uint8_t size = in.byte(); size != 0 && !in.broken; size = in.byte()) {
        const std::vector<uint8_t> block = in.take(size);
        data.insert(data.end(), block.begin(), block.end());
    }
    return data;
}

// The indices of count pixels from LZW data; false when the data ends first.
bool DecodeLzw(int minCodeSize, const std::vector<uint8_t>& data, size_t count, std::vector<uint8_t>& out) {
    if (minCodeSize < 1 || minCodeSize > 11) return false;
    const int clearCode = 1 << minCodeSize;
    // A string is stored as the code of its beginning plus one last index; first saves walking the
    // chain for the opening index.
    std::array<int, 4096> prefix{};
    std::array<uint8_t, 4096> suffix{};
    std::array<uint8_t, 4096> first{};
    for (int code = 0; code < clearCode; ++code) suffix[code] = first[code] = static_cast<uint8_t>(code);
    int width = minCodeSize + 1;
    int nextCode = clearCode + 2;
    int previous = -1;
    size_t bitAt = 0;
    std::vector<uint8_t> string;
    while (out.size() < count) {
        if (bitAt + static_cast<size_t>(width) > data.size() * 8) return false;
        int code = 0;
        // Codes are packed from the low bit up: with width 3, byte 0x8C gives 4 and then 1.
        for (int bit = 0; bit < width; ++bit, ++bitAt) code |= (data[bitAt / 8] >> (bitAt % 8) & 1) << bit;
        if (code == clearCode) {
            width = minCodeSize + 1;
            nextCode = clearCode + 2;
            previous = -1;
            continue;
        }
        if (code == clearCode + 1 || code > nextCode || (code == nextCode && previous < 0)) return false;
        // A code not yet in the table is the previous string and its own first index.
        const int known = code == nextCode ? previous : code;
        string.clear();
        for (int c = known; c >= clearCode; c = prefix[c]) string.push_back(suffix[c]);
        string.push_back(first[known]);
        std::reverse(string.begin(), string.end());
        // For indices 1 1 1 with minCodeSize 2, code 1 is followed by 6, which equals nextCode:
        // the string is 1 plus its own first index, so 1 1.
        if (code == nextCode) string.push_back(string.front());
        if (previous >= 0 && nextCode < 4096) {
            prefix[nextCode] = previous;
            suffix[nextCode] = string.front();
            first[nextCode] = first[previous];
            ++nextCode;
            // Adding entry 7 brings nextCode to 8, so the next code is read with 4 bits instead of
            // 3; growth stops at 12 bits.
            if (nextCode == 1 << width && width < 12) ++width;
        }
        previous = code;
        out.insert(out.end(), string.begin(), string.end());
    }
    // The last string may run past the picture, and Deinterlaced counts on width * height indices.
    out.resize(count);
    return true;
}

// Rows in the file's order put back top-down: every eighth row from 0, every
// eighth from 4, every fourth from 2, every second from 1.
std::vector<uint8_t> Deinterlaced(const std::vector<uint8_t>& fileOrder, int width, int height) {
    std::vector<uint8_t> rows(fileOrder.size());
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    // Runs on through all four passes; a picture of 10 rows is stored as rows 0, 8, 4, 2, 6, 1, 3,
    // 5, 7, 9.
    size_t from = 0;
    for (int pass = 0; pass < 4; ++pass) {
        for (int row = starts[pass]; row < height; row += steps[pass], from += static_cast<size_t>(width))
            std::memcpy(&rows[static_cast<size_t>(row) * static_cast<size_t>(width)], &fileOrder[from],
                        static_cast<size_t>(width));
    }
    return rows;
}

bool ReadFrame(Cursor& in, DecodedFrame& frame) {
    frame.left = in.word();
    frame.top = in.word();
    frame.width = in.word();
    frame.height = in.word();
    const uint8_t packed = in.byte();
    frame.interlaced = (packed & 0x40) != 0;
    frame.localTable = Table(in, packed);
    const int minCodeSize = in.byte();
    const std::vector<uint8_t> data = SubBlocks(in);
    if (in.broken) return false;
    const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    if (!DecodeLzw(minCodeSize, data, pixels, frame.indices)) return false;
    if (frame.interlaced) frame.indices = Deinterlaced(frame.indices, frame.width, frame.height);
    return true;
}

}  // namespace

DecodedGif ReadWithPlainDecoder(const std::string& path) {
    DecodedGif gif;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        gif.error = kCannotOpen;
        return gif;
    }
    Cursor in{{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}};
    gif.error = kNotAWholeGif;
    const std::vector<uint8_t> signature = in.take(6);
    if (in.broken || std::memcmp(signature.data(), "GIF", 3) != 0) return gif;
    gif.screenWidth = in.word();
    gif.screenHeight = in.word();
    const uint8_t packed = in.byte();
    in.take(2);
    gif.globalTable = Table(in, packed);

    // As giflib reports them: the first graphic control before a frame, and
    // the first looping count after the last frame or else before any frame.
    DecodedFrame next;
    int pendingLoop = -1;
    while (!in.broken) {
        const uint8_t introducer = in.byte();
        if (introducer == 0x3B) {
            // A count after the last frame replaces an earlier one: 3 before the first frame and 5
            // after the last give 5.
            if (pendingLoop >= 0) gif.loopCount = pendingLoop;
            gif.ok = !in.broken;
            if (gif.ok) gif.error = 0;
            return gif;
        }
        if (introducer == 0x2C) {
            if (!ReadFrame(in, next)) return gif;
            gif.frames.push_back(next);
            next = DecodedFrame();
            if (gif.loopCount < 0) gif.loopCount = pendingLoop;
            pendingLoop = -1;
        } else if (introducer == 0x21) {
            const uint8_t label = in.byte();
            // The first sub-block: the extension's own fields.
            const std::vector<uint8_t> fields = in.take(in.byte());
            if (label == 0xF9 && fields.size() == 4 && !next.hasControl) {
                next.hasControl = true;
                // A first byte of 0x09 gives disposal 2 and, by its lowest bit, a transparent
                // index.
                next.disposal = fields[0] >> 2 & 0x07;
                next.delay = fields[1] | fields[2] << 8;
                next.transparentIndex = (fields[0] & 0x01) != 0 ? fields[3] : -1;
            }
            const bool looping =
                label == 0xFF && fields.size() == 11 && std::memcmp(fields.data(), "NETSCAPE2.0", 11) == 0;
            // An empty first sub-block was the terminator.
            const std::vector<uint8_t> rest = fields.empty() ? std::vector<uint8_t>() : SubBlocks(in);
            // Bytes 1, 10, 0 mean a count of 10; the first one found since the last frame is kept.
            if (looping && pendingLoop < 0 && rest.size() >= 3 && rest[0] == 1) pendingLoop = rest[1] | rest[2] << 8;
        } else {
            return gif;
        }
    }
    return gif;
}

}  // namespace quorlan::testing
