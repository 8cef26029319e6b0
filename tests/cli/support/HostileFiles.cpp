#include "tests/cli/support/HostileFiles.h"

#include <zlib.h>

#include "tests/support/GifBuilder.h"

namespace quorlan::testing {
namespace {

void Append32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendChunk(Bytes& out, const char* type, const Bytes& data) {
    Append32(out, static_cast<uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Append32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes Compress(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    compress(out.data(), &size, data.data(), static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

// Codes of growing width, least significant bit first, as GIF packs them.
struct CodePacker {
    Bytes bytes;
    uint32_t pending = 0;
    int pendingBits = 0;

    void Put(uint32_t code, int width) {
        pending |= code << pendingBits;
        pendingBits += width;
        while (pendingBits >= 8) {
            bytes.push_back(static_cast<uint8_t>(pending));
            pending >>= 8;
            pendingBits -= 8;
        }
    }
    void Flush() {
        if (pendingBits > 0) bytes.push_back(static_cast<uint8_t>(pending));
        pending = 0;
        pendingBits = 0;
    }
};

// The codes an LZW coder with 8-bit roots gives for `pixels` pixels of
// colour 0: after a clear code, strings of length 1, 2, 3, ... (codes 0,
// 258, 259, ...), each adding one entry, until the table is full.
Bytes ConstantImageData(uint64_t pixels) {
    constexpr uint32_t kClear = 256, kEnd = 257, kFirstFree = 258, kTableFull = 4095;
    CodePacker packer;
    uint32_t next = kFirstFree;
    int width = 9;
    packer.Put(kClear, width);
    uint64_t length = 1;
    while (pixels > 0) {
        if (length > pixels) length = pixels;  // a shorter string is in the table too
        packer.Put(length == 1 ? 0 : static_cast<uint32_t>(kFirstFree + length - 2), width);
        pixels -= length;
        ++length;
        // As giflib's coder: widen once the next free code needs it, and
        // clear instead of taking the last code.
        if (next >= (1u << width) && width < 12) ++width;
        if (next >= kTableFull) {
            packer.Put(kClear, width);
            next = kFirstFree;
            width = 9;
            length = 1;
        } else {
            ++next;
        }
    }
    packer.Put(kEnd, width);
    packer.Flush();
    return packer.bytes;
}

}  // namespace

Bytes MakeRawPng(const RawPng& png) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Append32(header, png.width);
    Append32(header, png.height);
    header.insert(header.end(), {8, png.colourType, 0, 0, 0});
    AppendChunk(out, "IHDR", header);
    if (!png.palette.empty()) AppendChunk(out, "PLTE", png.palette);
    if (!png.alphas.empty()) AppendChunk(out, "tRNS", png.alphas);
    Bytes data = Compress(png.rows);
    if (!png.complete) data.resize(data.size() / 2);
    AppendChunk(out, "IDAT", data);
    if (png.complete) AppendChunk(out, "IEND", {});
    return out;
}

Bytes MakeConstantGif(uint16_t width, uint16_t height, bool interlaced) {
    Bytes table;  // 256 entries
    for (int i = 0; i < 256; ++i) table.insert(table.end(), {static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i)});
    return GifBuilder()
        .header()
        .screen(width, height, 0xF7)
        .raw(table)
        .descriptor(0, 0, width, height, interlaced ? 0x40 : 0x00)
        .imageData(8, ConstantImageData(uint64_t{width} * height))
        .trailer()
        .bytes();
}

}  // namespace quorlan::testing
