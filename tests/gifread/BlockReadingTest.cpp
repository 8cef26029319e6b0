// Reading blocks: the walker and the block parsers on files of a few bytes,
// what each says the next block is, where it leaves the file, and how an end
// of the file or a failed read shows.
#include <gtest/gtest.h>

#include "gifread/BlockParsers.h"
#include "gifread/BlockWalker.h"
#include "gifread/FileBytes.h"
#include "platform/FileGuard.h"
#include "tests/doubles/FileFaults.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Stands right behind the last byte a call should take. Finding it with the next read proves that
// the call stopped neither early nor late.
constexpr uint8_t kAfter = 0xEE;

// How a call ended, in the three ways every reader tells apart.
enum class Ending { kDone, kEnd, kFailed };

// Success is tested first, then the end of the file, and any other result counts as a failure.
Ending EndingOf(const Result& result) {
    if (result.ok()) return Ending::kDone;
    return IsEndOfFile(result) ? Ending::kEnd : Ending::kFailed;
}

// The byte the file is at, or -1 at its end.
int32_t NextByte(HFILE file) {
    // Reads through the file double, so it counts as a kRead call, and a failed read gives -1 just
    // as the end does.
    uint8_t byte = 0;
    return _lread(file, &byte, 1) == 1 ? byte : -1;
}

// The bytes are the whole file; the other fields are what the call should return and leave in the
// BlockStart.
struct BlockCase {
    const char* name;
    Bytes bytes;
    Ending ending;
    BlockKind kind;
    uint8_t byte;
    uint8_t label;
};

TEST(ReadBlockStart, TellsExtensionsImagesAndOtherBytes) {
    // An extension takes two bytes, its introducer and its label, and any other start takes one.
    // So for an image only 0x2C is gone and its descriptor is still to be read. With the label
    // missing, the kind and the byte 0x21 are set all the same, and only the ending tells that the
    // block is cut off.
    const BlockCase cases[] = {
        {"graphic control", {0x21, 0xF9, kAfter}, Ending::kDone, BlockKind::kExtension, 0x21, 0xF9},
        {"comment", {0x21, 0xFE, kAfter}, Ending::kDone, BlockKind::kExtension, 0x21, 0xFE},
        {"image", {0x2C, kAfter}, Ending::kDone, BlockKind::kImage, 0x2C, 0},
        {"trailer starts no block", {0x3B, kAfter}, Ending::kDone, BlockKind::kOther, 0x3B, 0},
        {"stray byte", {0x00, kAfter}, Ending::kDone, BlockKind::kOther, 0x00, 0},
        {"introducer without its label", {0x21}, Ending::kEnd, BlockKind::kExtension, 0x21, 0},
        {"end of the file", {}, Ending::kEnd, BlockKind::kOther, 0, 0},
    };
    for (const BlockCase& c : cases) {
        const std::string path = WriteTemp("block.bin", c.bytes);
        FileGuard file(_lopen(path.c_str(), kOpenForReading));
        ASSERT_TRUE(file.isOpen());
        BlockStart block;
        EXPECT_EQ(EndingOf(ReadBlockStart(file.get(), &block)), c.ending) << c.name;
        EXPECT_EQ(block.kind, c.kind) << c.name;
        EXPECT_EQ(block.byte, c.byte) << c.name;
        EXPECT_EQ(block.label, c.label) << c.name;
        // The files that end early hold no marker byte, so the position is checked for complete
        // ones only.
        if (c.ending == Ending::kDone) {
            EXPECT_EQ(NextByte(file.get()), kAfter) << c.name;
        }
    }
}

TEST(ReadBlockStart, AFailedReadIsNoEnd) {
    const std::string path = WriteTemp("block.bin", {0x21, 0xF9});
    // The first read is for the introducer and the second for the label; a fault at either must
    // come out as a failure and not as an end of the file.
    for (int n : {1, 2}) {
        FileGuard file(_lopen(path.c_str(), kOpenForReading));
        // Sets the numbering back in each round, so that n counts the reads of this call alone.
        ResetFileFaults();
        FailNth(FileCall::kRead, n);
        BlockStart block;
        const Result result = ReadBlockStart(file.get(), &block);
        EXPECT_EQ(EndingOf(result), Ending::kFailed) << n;
        EXPECT_EQ(result.code, kReadWriteCannotOpen) << n;
        // The double reports EIO for an injected failure, so the result has a system error to
        // carry.
        EXPECT_NE(result.systemError, 0) << n;
    }
    // Leaves no armed fault or count behind for the tests that follow.
    ResetFileFaults();
}

// next is compared only when the call succeeds, while loopCount is compared in every case.
struct PassCase {
    const char* name;
    Bytes bytes;
    Ending ending;
    uint8_t next;
    int32_t loopCount;
};

TEST(PassOverExtensions, StopsAtTheFirstOtherByteWithTheLoopCount) {
    // The introducer and label, 11 identifier bytes, then a sub-block of 3 bytes: a 1 and the
    // count, low byte first, so 5, 0 means 5. The final 0 ends the extension.
    const Bytes loop = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 5, 0, 0};
    Bytes loopThenImage = loop;
    loopThenImage.insert(loopThenImage.end(), {0x2C, kAfter});
    Bytes otherIdentifier = loopThenImage;
    // Index 3 is the first identifier byte. The count of 5 is still expected, so the sizes decide
    // and not the name; a second sub-block of 2 bytes in place of 3 leaves the count alone.
    otherIdentifier[3] = 'X';
    Bytes twoLoops = loop;
    twoLoops.insert(twoLoops.end(), loop.begin(), loop.end());
    // Each loop is 19 bytes, so the index is 38 - 3 = 35, the low count byte of the second one.
    // This has to come before the trailer is added, as it counts from the end.
    twoLoops[twoLoops.size() - 3] = 9;  // the second one's count
    twoLoops.insert(twoLoops.end(), {0x3B, kAfter});
    const PassCase cases[] = {
        {"no extension", {0x2C, kAfter}, Ending::kDone, 0x2C, 1},
        {"the looping extension", loopThenImage, Ending::kDone, 0x2C, 5},
        {"another identifier", otherIdentifier, Ending::kDone, 0x2C, 5},
        {"the last of two", twoLoops, Ending::kDone, 0x3B, 9},
        {"application extension of other sizes", {0x21, 0xFF, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 5, 0, 0x2C,
                                                   kAfter},
         Ending::kDone, 0x2C, 1},
        {"application extension of no sub-blocks", {0x21, 0xFF, 0x00, 0x2C, kAfter}, Ending::kDone, 0x2C, 1},
        {"graphic control and comment passed over", {0x21, 0xF9, 4, 1, 2, 3, 4, 0, 0x21, 0xFE, 1, 'x', 0, 0x2C, kAfter},
         Ending::kDone, 0x2C, 1},
        {"ends inside an extension", {0x21, 0xFE, 5, 'x'}, Ending::kEnd, 0, 1},
        {"ends after a label", {0x21, 0xFE}, Ending::kEnd, 0, 1},
    };
    for (const PassCase& c : cases) {
        const std::string path = WriteTemp("pass.bin", c.bytes);
        FileGuard file(_lopen(path.c_str(), kOpenForReading));
        ASSERT_TRUE(file.isOpen());
        uint8_t next = 0;
        // Starts at 1, the value expected wherever no looping extension is met, so those cases
        // show that it is left as it was.
        int32_t loopCount = 1;
        EXPECT_EQ(EndingOf(PassOverExtensions(file.get(), &next, &loopCount)), c.ending) << c.name;
        EXPECT_EQ(loopCount, c.loopCount) << c.name;
        if (c.ending != Ending::kDone) continue;
        EXPECT_EQ(next, c.next) << c.name;
        // The byte that stopped the walk has been read and handed over in next, so the file stands
        // one past it.
        EXPECT_EQ(NextByte(file.get()), kAfter) << c.name;
    }
}

struct ControlCase {
    const char* name;
    Bytes bytes;  // after the label
    Ending ending;
    uint16_t delay;
    uint8_t transparentIndex;
    int32_t disposalMethod;
};

TEST(ReadGraphicControl, TakesTheFirstSubBlockAsFarAsItGoes) {
    // The data bytes are flags, delay low, delay high and transparent index. The disposal method
    // is in bits 2 to 4 of the flags, so 0x08 gives 2 and 0x04 gives 1; delay bytes 0x22, 0x11
    // give 0x1122. Bytes that a short sub-block lacks read as 0. The 0x2C and 0x21 inside longer
    // data must not be taken for the start of a block.
    const ControlCase cases[] = {
        {"size 4", {4, 0x08, 0x10, 0x00, 3, 0, kAfter}, Ending::kDone, 16, 3, 2},
        {"size 0 is its terminator", {0, kAfter}, Ending::kDone, 0, 0, 0},
        {"size 2: delay low byte only", {2, 0x04, 0x34, 0, kAfter}, Ending::kDone, 0x34, 0, 1},
        {"size 7: the rest passed over", {7, 0x04, 0x22, 0x11, 5, 0xAA, 0x2C, 0x21, 0, kAfter}, Ending::kDone, 0x1122,
         5, 1},
        {"more sub-blocks passed over", {4, 0, 1, 0, 2, 2, 0x2C, 0x2C, 0, kAfter}, Ending::kDone, 1, 2, 0},
        {"ends at the size byte", {}, Ending::kEnd, 77, 77, 77},
        {"ends inside the data", {4, 0, 1}, Ending::kEnd, 77, 77, 77},
        {"ends before the terminator", {4, 0, 1, 0, 2}, Ending::kEnd, 77, 77, 77},
    };
    for (const ControlCase& c : cases) {
        const std::string path = WriteTemp("control.bin", c.bytes);
        FileGuard file(_lopen(path.c_str(), kOpenForReading));
        ASSERT_TRUE(file.isOpen());
        gif::GraphicControl control;
        // 77 marks fields that were not written. A control that ends early must leave all three
        // alone, even when its 4 data bytes are there and only the terminator is missing, whereas
        // a size of 0 sets them to 0.
        control.delay = 77;
        control.transparentIndex = 77;
        control.disposalMethod = 77;
        EXPECT_EQ(EndingOf(ReadGraphicControl(file.get(), &control)), c.ending) << c.name;
        EXPECT_EQ(control.delay, c.delay) << c.name;
        EXPECT_EQ(control.transparentIndex, c.transparentIndex) << c.name;
        EXPECT_EQ(control.disposalMethod, c.disposalMethod) << c.name;
        if (c.ending == Ending::kDone) {
            EXPECT_EQ(NextByte(file.get()), kAfter) << c.name;
        }
    }
}

struct HeaderCase {
    const char* name;
    Bytes bytes;
    int32_t code;
};

TEST(ReadHeader, SignatureThenScreen) {
    // Width 2 and height 3, low byte first, then flags with the top bit set for a global table.
    // The table itself is not in the file.
    const Bytes screen = {2, 0, 3, 0, 0x80, 0, 0};
    const auto with = [&screen](const char* signature) {
        // Takes exactly six characters, without the literal's closing null.
        Bytes bytes(signature, signature + 6);
        bytes.insert(bytes.end(), screen.begin(), screen.end());
        return bytes;
    };
    // A file too short for the signature is no GIF, while one that ends after a good signature is
    // a damaged GIF.
    const HeaderCase cases[] = {
        {"GIF89a", with("GIF89a"), kReadWriteOk},
        {"GIF87a", with("GIF87a"), kReadWriteOk},
        {"version bytes not examined", with("GIF8zz"), kReadWriteOk},
        {"fourth byte not 8", with("GIF99a"), kReadWriteNotGif},
        {"shorter than the signature", {'G', 'I', 'F', '8', '9'}, kReadWriteNotGif},
        {"empty", {}, kReadWriteNotGif},
        {"ends inside the screen", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 3}, kReadWriteDamaged},
    };
    for (const HeaderCase& c : cases) {
        const std::string path = WriteTemp("header.bin", c.bytes);
        FileGuard file(_lopen(path.c_str(), kOpenForReading));
        ASSERT_TRUE(file.isOpen());
        gif::ScreenDescriptor read;
        EXPECT_EQ(ReadHeader(file.get(), &read).code, c.code) << c.name;
        if (c.code != kReadWriteOk) continue;
        EXPECT_EQ(read.width, 2) << c.name;
        EXPECT_EQ(read.height, 3) << c.name;
        EXPECT_TRUE(read.hasGlobalTable) << c.name;
        // The file ends after 6 + 7 = 13 bytes, so reading must stop where the global table would
        // begin.
        EXPECT_EQ(NextByte(file.get()), -1) << c.name;
    }
}

}  // namespace
}  // namespace quorlan::testing
