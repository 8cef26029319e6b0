// Every corpus file cut short at every byte (at a few hundred to a few
// thousand places spread over the larger files) and with single bytes changed, read through every
// reading export: no crash, nothing the checking sink objects to (under the
// sanitizers: no report either), every file closed. A cut file also reads
// every frame it still holds whole exactly as the whole file does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/doubles/FileFaults.h"
#include "tests/hardening/SlowRun.h"
#include "tests/support/CheckedReading.h"
#include "tests/support/ScratchFile.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// A file is cut, or damaged, at every offset while that stays within
// kWorkPerTest and kMostOffsets; otherwise at offsets spread over it, a third
// of them at its first bytes, where the header, the colour table and the
// first blocks are. A read's work is its bytes and kRowWork for each row it
// delivers.
const size_t kWorkPerTest = Scaled(192 << 20, 6);
const size_t kRowWork = 64;
const size_t kFewestOffsets = Scaled(256, 6);
const size_t kMostOffsets = Scaled(2400, 4);

size_t ReadWork(const FileRead& read, size_t bytes) {
    size_t rows = 0;
    for (const FrameRead& frame : read.frames) rows += static_cast<size_t>(frame.rowsDelivered);
    return bytes + kRowWork * rows;
}

std::vector<size_t> Offsets(size_t size, size_t workPerOffset) {
    const size_t affordable =
        std::clamp(kWorkPerTest / std::max<size_t>(workPerOffset, 1), kFewestOffsets, kMostOffsets);
    const size_t count = std::min(size, affordable);
    const size_t head = count == size ? count : count / 3;
    std::vector<size_t> offsets;
    for (size_t i = 0; i < head; ++i) offsets.push_back(i);
    for (size_t i = 0; i < count - head; ++i) offsets.push_back(head + i * (size - head) / (count - head));
    return offsets;
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(CorpusPath("").size());
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class DamagedFile : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        whole_ = ReadBytes(GetParam());
        ASSERT_FALSE(whole_.empty());
        ASSERT_TRUE(ReadsSafely(whole_, "the whole file", &wholeRead_));
        work_ = ReadWork(wholeRead_, whole_.size());
    }

    // Reads bytes through the exports; false (with the reason recorded) when
    // a check failed, so that a loop stops at its first finding.
    bool ReadsSafely(const Bytes& bytes, const std::string& what, FileRead* read) {
        WriteBytes(path_, bytes);
        *read = CheckedRead(path_);
        EXPECT_EQ(read->fault, "") << what;
        EXPECT_EQ(OpenHandleCount(), 0) << what;
        return read->fault.empty() && OpenHandleCount() == 0;
    }

    Bytes whole_;
    FileRead wholeRead_;
    size_t work_ = 0;  // of reading the whole file
    const std::string path_ = ScratchPath("damaged.gif");
};

// Position, timing, palette and pixels: everything a frame read whole gives.
bool SameFrame(const FrameRead& cut, const FrameRead& whole) {
    return cut.left == whole.left && cut.top == whole.top && cut.transparentIndex == whole.transparentIndex &&
           cut.delay == whole.delay && cut.type == whole.type && cut.width == whole.width &&
           cut.height == whole.height && cut.palette == whole.palette && cut.rowDigest == whole.rowDigest;
}

TEST_P(DamagedFile, CutShortAnywhereReadsSafelyAndAgreesWithTheWholeFile) {
    const FileRead& whole = wholeRead_;
    for (size_t cut : Offsets(whole_.size(), work_ / 2)) {
        const std::string what = "cut at " + std::to_string(cut);
        FileRead read;
        if (!ReadsSafely(Bytes(whole_.begin(), whole_.begin() + cut), what, &read)) return;
        if (read.headerResult != 1) continue;
        ASSERT_LE(read.imageCount, whole.imageCount) << what;
        for (const FrameRead& frame : read.frames) {
            if (frame.pixelsResult != 1) continue;
            ASSERT_LT(static_cast<size_t>(frame.index), whole.frames.size()) << what;
            ASSERT_TRUE(SameFrame(frame, whole.frames[frame.index])) << what << ", frame " << frame.index;
        }
    }
}

TEST_P(DamagedFile, WithAnyByteChangedReadsSafely) {
    // Flipped bits, and the bytes that start or end blocks.
    static const uint8_t kFlips[] = {0xFF, 0x01, 0x80, 0x0F};
    static const uint8_t kStructure[] = {0x00, 0x21, 0x2C, 0x3B, 0xFF};
    const std::vector<size_t> offsets = Offsets(whole_.size(), 2 * work_);
    for (size_t i = 0; i < offsets.size(); ++i) {
        const size_t at = offsets[i];
        Bytes damaged = whole_;
        damaged[at] ^= kFlips[i % 4];
        FileRead read;
        if (!ReadsSafely(damaged, "byte " + std::to_string(at) + " flipped", &read)) return;
        damaged[at] = kStructure[i % 5];
        if (!ReadsSafely(damaged, "byte " + std::to_string(at) + " replaced", &read)) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, DamagedFile, ::testing::ValuesIn(CorpusGifs()), CaseName);

}  // namespace
}  // namespace quorlan::testing
