// GIF files for tests, put together block by block so that each test shows
// the structure it is about.
#ifndef QUORLAN_TESTS_SUPPORT_GIFBUILDER_H
#define QUORLAN_TESTS_SUPPORT_GIFBUILDER_H

#include <cstdint>
#include <string>

#include "tests/support/TestFiles.h"

namespace quorlan::testing {

// Triple i of every colour table the builder writes; entries handed to the
// host are expected as these three bytes and 0.
uint8_t TableRed(int entry);
uint8_t TableGreen(int entry);
uint8_t TableBlue(int entry);

// The entries 0 to entries - 1 of such a table in the host's 4-byte form.
Bytes ExpectedEntries(int entries);

// The packed byte of a screen or image descriptor: flag set and the size
// field for a table of that many entries (2 to 256, a power of two).
uint8_t WithTable(int entries);

class GifBuilder {
public:
    GifBuilder& header(const std::string& signature = "GIF89a");
    // Width, height, packed fields; background index and aspect ratio 0.
    GifBuilder& screen(uint16_t width, uint16_t height, uint8_t packed);
    // A colour table of entries triples (see TableRed and friends).
    GifBuilder& table(int entries);
    // 0x21 0xF9, size 4, packed, delay, transparent index, terminator.
    GifBuilder& graphicControl(uint16_t delay, uint8_t transparentIndex, uint8_t packed = 0x01);
    // An application extension with the looping sub-blocks (11 then 3).
    GifBuilder& loop(uint16_t count, const std::string& identifier = "NETSCAPE2.0");
    // 0x21, the label, then data as one sub-block per 255 bytes and a terminator.
    GifBuilder& extension(uint8_t label, const std::string& data);
    // Separator and descriptor; then the local table (when packed says so).
    GifBuilder& descriptor(uint16_t left, uint16_t top, uint16_t width, uint16_t height, uint8_t packed = 0);
    // Minimum code size 2 and one small sub-block of data with its terminator.
    GifBuilder& imageData();
    // The minimum code size, then codes as one sub-block per 255 bytes and a terminator.
    GifBuilder& imageData(uint8_t minimumCodeSize, const Bytes& codes);
    // descriptor and imageData together.
    GifBuilder& image(uint16_t left, uint16_t top, uint16_t width, uint16_t height, uint8_t packed = 0);
    GifBuilder& trailer();
    GifBuilder& raw(const Bytes& more);

    const Bytes& bytes() const { return bytes_; }
    // Writes the file into the test's temporary folder and returns its path.
    std::string write(const std::string& name) const;

private:
    // data as one sub-block per 255 bytes, then the terminator.
    GifBuilder& subBlocks(const Bytes& data);

    Bytes bytes_;
};

// The bytes without their last dropped ones, as in a file cut short.
Bytes Cut(Bytes bytes, size_t dropped);

}  // namespace quorlan::testing

#endif
