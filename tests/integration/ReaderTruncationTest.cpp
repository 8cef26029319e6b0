// Every corpus file cut short at many places and read through every export:
// each call ends in 0 or 1, nothing stays open or allocated, and the rows
// delivered before the cut are those of the whole file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/doubles/AllocationFaults.h"
#include "tests/integration/CorpusTestName.h"
#include "tests/support/ExportReading.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Every cut within the first kDenseBytes, where the header, tables and
// extensions lie, and kSpreadCuts more spread over the rest; largest first.
constexpr size_t kDenseBytes = 1024;
constexpr size_t kSpreadCuts = 200;

std::vector<size_t> CutOffsets(size_t size) {
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut < std::min(size, kDenseBytes); ++cut) cuts.push_back(cut);
    if (size > kDenseBytes) {
        for (size_t i = 0; i < kSpreadCuts; ++i) cuts.push_back(kDenseBytes + (size - kDenseBytes) * i / kSpreadCuts);
    }
    std::sort(cuts.rbegin(), cuts.rend());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// The frames around the cut: the first, the last complete one, the cut one
// and one beyond it.
std::vector<int32_t> FramesAroundTheCut(int32_t imageCount) {
    std::vector<int32_t> frames = {0};
    for (int32_t frame : {imageCount - 1, imageCount, imageCount + 1})
        if (frame > frames.back()) frames.push_back(frame);
    return frames;
}

bool IsResult(int32_t result) { return result == 0 || result == 1; }

template <typename T>
bool IsPrefix(const std::vector<T>& part, const std::vector<T>& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

class ReaderTruncation : public ::testing::TestWithParam<std::string> {};

TEST_P(ReaderTruncation, EveryCutEndsInAResultAndKeepsTheRowsBeforeIt) {
    const Bytes whole = ReadBytes(GetParam());
    const DeliveredFile full = ReadThroughExports(GetParam());
    const std::string path = TempPath("cut.gif");
    WriteBytes(path, whole);
    const int descriptors = OpenDescriptorCount();
    const int32_t blocks = LiveAllocations();
    for (size_t cut : CutOffsets(whole.size())) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        std::filesystem::resize_file(path, cut);
        DeliveredFile ours = ReadThroughExports(path, FramesAroundTheCut);
        ASSERT_TRUE(IsResult(ours.result));
        ASSERT_LE(ours.imageCount, full.imageCount);
        for (const DeliveredFrame& frame : ours.frames) {
            ASSERT_TRUE(IsResult(frame.headerResult)) << frame.index;
            ASSERT_TRUE(IsResult(frame.pixelResult)) << frame.index;
            if (frame.headerResult != 1 || frame.index >= static_cast<int32_t>(full.frames.size())) continue;
            const DeliveredFrame& expected = full.frames[frame.index];
            ASSERT_EQ(frame.left, expected.left) << frame.index;
            ASSERT_EQ(frame.top, expected.top) << frame.index;
            ASSERT_EQ(frame.width, expected.width) << frame.index;
            ASSERT_EQ(frame.height, expected.height) << frame.index;
            ASSERT_EQ(frame.palette, expected.palette) << frame.index;
            ASSERT_TRUE(IsPrefix(frame.rowNumbers, expected.rowNumbers)) << frame.index;
            ASSERT_TRUE(IsPrefix(frame.rows, expected.rows)) << frame.index;
            if (frame.pixelResult == 1) {
                ASSERT_EQ(frame.rows.size(), expected.rows.size()) << frame.index;
            }
        }
        ASSERT_EQ(OpenDescriptorCount(), descriptors);
        ASSERT_EQ(LiveAllocations(), blocks);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ReaderTruncation, ::testing::ValuesIn(CorpusGifs()), CorpusTestName);

}  // namespace
}  // namespace quorlan::testing
