// Each block's record from its bytes: every field where the layout puts it,
// the packed bytes' fields apart, and the bits beside them ignored.
#include <gtest/gtest.h>

#include "gifformat/BlockRecords.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Feeds hand-written byte arrays to the gif:: block parsers and compares the returned records
// field by field. A row pairs the raw bytes of one block, without its introducer or size byte,
// with the values they must give. Parsed screen and image descriptors then go on to the table size
// functions, so a wrong flag or bit count also shows in the byte total.
struct ScreenCase {
    const char* name;
    Bytes fields;  // width, height, packed, background, aspect
    int32_t width, height;
    bool hasGlobalTable;
    int32_t tableBits;
    int32_t tableBytes;
};

TEST(BlockRecords, ScreenDescriptor) {
    // Two-byte numbers are stored low byte first, so 0x34, 0x12 is 0x1234. In packed byte 0x81 the
    // top bit announces a table and the low three bits hold 1, which means 1 + 1 = 2 bits.
    const ScreenCase cases[] = {
        {"a table of 4 entries", {0x34, 0x12, 0x02, 0x01, 0x81, 9, 9}, 0x1234, 0x0102, true, 2, 12},
        {"no table: the size field still read", {1, 0, 1, 0, 0x07, 0, 0}, 1, 1, false, 8, 0},
        {"the largest sizes", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 65535, 65535, true, 8, 768},
        {"colour resolution and sort flag ignored", {0, 0, 0, 0, 0x78, 0, 0}, 0, 0, false, 1, 0},
    };
    for (const ScreenCase& c : cases) {
        const gif::ScreenDescriptor screen = gif::ParseScreenDescriptor(c.fields.data());
        EXPECT_EQ(screen.width, c.width) << c.name;
        EXPECT_EQ(screen.height, c.height) << c.name;
        EXPECT_EQ(screen.hasGlobalTable, c.hasGlobalTable) << c.name;
        EXPECT_EQ(screen.tableBits, c.tableBits) << c.name;
        // A table takes three bytes an entry: 2 bits give 4 entries and 12 bytes, 8 bits give 768.
        // With the flag clear the answer is 0, although 0x07 still yields 8 bits.
        EXPECT_EQ(gif::GlobalTableBytes(screen), c.tableBytes) << c.name;
    }
}

struct ImageCase {
    const char* name;
    Bytes fields;  // left, top, width, height, packed
    int32_t left, top, width, height;
    bool hasLocalTable;
    int32_t localTableBits;
    bool interlaced;
    int32_t tableBytes;
};

TEST(BlockRecords, ImageDescriptor) {
    // 0x87 sets the local table flag, and its low bits 7 make 8 bits. 0xF8 sets the table and
    // interlace flags but leaves the size field 0, so the table has 1 bit, 2 entries and 6 bytes.
    const ImageCase cases[] = {
        {"position and size", {1, 0, 2, 1, 3, 0, 4, 2, 0x00}, 1, 0x102, 3, 0x204, false, 1, false, 0},
        {"local table of 256 entries", {0, 0, 0, 0, 1, 0, 1, 0, 0x87}, 0, 0, 1, 1, true, 8, false, 768},
        {"interlaced without a table", {0, 0, 0, 0, 1, 0, 1, 0, 0x40}, 0, 0, 1, 1, false, 1, true, 0},
        {"every flag, sort and reserved bits ignored", {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xF8}, 65535, 0, 65535, 0,
         true, 1, true, 6},
    };
    for (const ImageCase& c : cases) {
        const gif::ImageDescriptor image = gif::ParseImageDescriptor(c.fields.data());
        EXPECT_EQ(image.left, c.left) << c.name;
        EXPECT_EQ(image.top, c.top) << c.name;
        EXPECT_EQ(image.width, c.width) << c.name;
        EXPECT_EQ(image.height, c.height) << c.name;
        EXPECT_EQ(image.hasLocalTable, c.hasLocalTable) << c.name;
        EXPECT_EQ(image.localTableBits, c.localTableBits) << c.name;
        EXPECT_EQ(image.interlaced, c.interlaced) << c.name;
        EXPECT_EQ(gif::LocalTableBytes(image), c.tableBytes) << c.name;
    }
}

struct ControlCase {
    const char* name;
    Bytes data;  // packed, delay, transparent index
    int32_t disposalMethod;
    bool transparencyFlag;
    uint16_t delay;
    uint8_t transparentIndex;
};

TEST(BlockRecords, GraphicControl) {
    // Disposal sits in bits 2 to 4 and transparency in bit 0: 0x09 is 2 << 2 | 1.
    const ControlCase cases[] = {
        {"disposal 2 with transparency", {0x09, 0x34, 0x12, 7}, 2, true, 0x1234, 7},
        {"no transparency, the index still read", {0x04, 10, 0, 200}, 1, false, 10, 200},
        {"every bit: user input and reserved bits ignored", {0xFF, 0xFF, 0xFF, 0xFF}, 7, true, 65535, 255},
        {"user input flag alone", {0x02, 0, 0, 0}, 0, false, 0, 0},
    };
    for (const ControlCase& c : cases) {
        const gif::GraphicControl control = gif::ParseGraphicControl(c.data.data());
        EXPECT_EQ(control.disposalMethod, c.disposalMethod) << c.name;
        EXPECT_EQ(control.transparencyFlag, c.transparencyFlag) << c.name;
        EXPECT_EQ(control.delay, c.delay) << c.name;
        EXPECT_EQ(control.transparentIndex, c.transparentIndex) << c.name;
    }
}

TEST(BlockRecords, LoopCountAfterTheSubBlockNumber) {
    const uint8_t forever[] = {1, 0, 0};
    // A first byte of 9 instead of 1 must not change how the count behind it is read.
    const uint8_t most[] = {9, 0xFF, 0xFF};
    const uint8_t three[] = {1, 3, 0};
    EXPECT_EQ(gif::ParseLoopCount(forever), 0);
    EXPECT_EQ(gif::ParseLoopCount(most), 65535);
    EXPECT_EQ(gif::ParseLoopCount(three), 3);
}

}  // namespace
}  // namespace quorlan::testing
