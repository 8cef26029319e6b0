// The writing exports on a failing disk: a write that fails or comes up short
// at any point of a sequence, file calls that fail while a frame is put back,
// and closes that fail.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/doubles/FileFaults.h"
#include "tests/gifwrite/ReadBack.h"
#include "tests/gifwrite/WriterFixture.h"
#include "tests/support/FaultSweep.h"

namespace quorlan::testing {
namespace {

constexpr int kScreenWidth = 64;
constexpr int kScreenHeight = 40;

enum class WriteFault { kFails, kWritesNothing, kWritesOneByte };

void PrintTo(WriteFault fault, std::ostream* os) {
    *os << (fault == WriteFault::kFails ? "fails" : fault == WriteFault::kWritesNothing ? "writes nothing" : "writes one byte");
}

struct FrameStep {
    int width;
    int height;
    FrameArgs args;
    int colours;  // of the map the recording reducer converts the frame's rows with
};

// A true-colour sequence on the supplied global palette: frames on the
// global table and on local tables of both reduced kinds, several sub-blocks
// each.
const FrameStep kFrames[] = {
    {kScreenWidth, kScreenHeight, {1, 0, 0, 10, -1, kPaletteOptimised}, 256},
    {9, 5, {0, 2, 3, 7, 4, kPaletteFixed}, 216},
    // The 40 derived colours and the entry kept free for transparent index 0.
    {kScreenWidth, kScreenHeight, {0, 0, 0, 0, 0, kPaletteOptimised}, 41},
    {kScreenWidth, 13, {1, 0, 27, 100, 255, kPaletteOptimised}, 256},
};
constexpr int kSteps = 1 + static_cast<int>(std::size(kFrames));

std::vector<uint8_t> Reds(const FrameStep& frame, unsigned variant) {
    return RandomIndices(frame.width, frame.height, 256, variant);
}

class WriteFaults : public WriterTest {
protected:
    // Starts afresh: a new context, reducer and file counts.
    void Restart() {
        endReadWrite(ctx);
        ResetReducer(script);
        ctx = initReadWrite();
        ResetFileFaults();
    }

    // Step 0 writes the header, step i the frame kFrames[i - 1].
    int32_t RunStep(int step) {
        if (step == 0) {
            ShowRedBytes(source, kScreenWidth, kScreenHeight, std::vector<uint8_t>(kScreenWidth * kScreenHeight, 1));
            return WriteHeader(source, 1, 0, kPaletteSupplied);
        }
        const FrameStep& frame = kFrames[step - 1];
        ShowRedBytes(source, frame.width, frame.height, Reds(frame, step));
        return WriteFrame(source, frame.args);
    }

    // The read-back finds exactly the first count frames of the sequence.
    void ExpectFramesOnDisk(int count) {
        const DecodedGif gif = ReadBack(path);
        ASSERT_TRUE(gif.ok) << gif.error;
        ASSERT_EQ(gif.frames.size(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::vector<uint8_t> expected = Reds(kFrames[i], i + 1);
            for (uint8_t& index : expected) index = static_cast<uint8_t>(index % kFrames[i].colours);
            EXPECT_EQ(gif.frames[i].indices, expected) << "frame " << i;
        }
    }
};

// A frame that made its workspace ends with 4 and 3 on it, then 12 for the
// map it made, if any.
void ExpectFrameObjectsReleasedInOrder(size_t opsBefore) {
    const std::vector<int32_t> all = ReducerOps();
    const std::vector<int32_t> ops(all.begin() + static_cast<std::ptrdiff_t>(opsBefore), all.end());
    if (ops.empty()) return;  // failed before the workspace was made
    const bool madeMap = std::find(ops.begin(), ops.end(), 10) != ops.end();
    std::vector<int32_t> tail = {4, 3};
    if (madeMap) tail.push_back(12);
    ASSERT_GE(ops.size(), tail.size() + 2);
    EXPECT_EQ(std::vector<int32_t>(ops.begin(), ops.begin() + 2), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(std::vector<int32_t>(ops.end() - static_cast<std::ptrdiff_t>(tail.size()), ops.end()), tail);
}

class WriteFaultAtEveryCall : public WriteFaults, public ::testing::WithParamInterface<WriteFault> {};

// For each write call n of the whole sequence: the step that makes it fails
// (a one-byte write may be whole and pass), leaves the file holding every
// earlier frame exactly, and a retry of that step completes the same file
// as a run without faults.
TEST_P(WriteFaultAtEveryCall, FailedStepLeavesEarlierFramesAndCanBeRetried) {
    std::vector<Bytes> clean;
    std::vector<int> writesAfter;
    Restart();
    for (int step = 0; step < kSteps; ++step) {
        ASSERT_EQ(RunStep(step), 1) << step;
        clean.push_back(ReadBytes(path));
        writesAfter.push_back(FileCallCount(FileCall::kWrite));
    }

    SweepFaults(
        [&](FaultAttempt& turn) {
            const int n = turn.n;
            Restart();
            if (GetParam() == WriteFault::kFails) FailNth(FileCall::kWrite, n);
            if (GetParam() == WriteFault::kWritesNothing) ShortWriteNth(n, 0);
            if (GetParam() == WriteFault::kWritesOneByte) ShortWriteNth(n, 1);
            const int faultyStep = static_cast<int>(
                std::lower_bound(writesAfter.begin(), writesAfter.end(), n) - writesAfter.begin());

            for (int step = 0; step < kSteps; ++step) {
                const size_t opsBefore = ReducerOps().size();
                const int32_t result = RunStep(step);
                EXPECT_EQ(OpenHandleCount(), 0);
                if (result == 1) {
                    EXPECT_TRUE(step != faultyStep || GetParam() == WriteFault::kWritesOneByte) << "step " << step;
                    continue;
                }
                ASSERT_EQ(step, faultyStep);
                EXPECT_EQ(LiveWorkspaces(), 1);
                EXPECT_EQ(LiveMaps(), 1);  // the header's
                if (step == 0) {
                    EXPECT_EQ(ctx->width, 0);
                    EXPECT_EQ(ctx->bitsPerPixel, 0);
                    EXPECT_EQ(ctx->imageType, 0);
                } else {
                    ExpectFrameObjectsReleasedInOrder(opsBefore);
                    EXPECT_EQ(ctx->frameNumber, step - 1);
                    EXPECT_EQ(ReadBytes(path), clean[step - 1]);
                    if (step > 1) ExpectFramesOnDisk(step - 1);
                }
                ASSERT_EQ(RunStep(step), 1) << "retry of step " << step;
            }
            EXPECT_EQ(ctx->frameNumber, kSteps - 1);
            EXPECT_EQ(ReadBytes(path), clean.back());
        },
        writesAfter.back());
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaultAtEveryCall,
                         ::testing::Values(WriteFault::kFails, WriteFault::kWritesNothing, WriteFault::kWritesOneByte));

struct PutBackCase {
    const char* name;
    FileCall failing;
    int n;                 // of the frame's calls of that kind
    int shortWrite;        // the frame's write that comes up short, 0 for none
    bool fileAsBefore;     // the file still holds exactly the earlier frames
    int32_t reason;
};

void PrintTo(const PutBackCase& c, std::ostream* os) { *os << c.name; }

class FrameFileCallFault : public WriteFaults, public ::testing::WithParamInterface<PutBackCase> {};

// The third step, a frame after the first, with two frames' worth of file.
TEST_P(FrameFileCallFault, FailsWithoutLeakingAndKeepsTheFrameCount) {
    const PutBackCase& c = GetParam();
    Restart();
    for (int step = 0; step < 2; ++step) ASSERT_EQ(RunStep(step), 1);
    const Bytes before = ReadBytes(path);
    ResetFileFaults();
    FailNth(c.failing, c.n);
    if (c.shortWrite != 0) ShortWriteNth(c.shortWrite, 0);

    EXPECT_EQ(RunStep(2), 0);
    EXPECT_EQ(ctx->frameNumber, 1);
    EXPECT_EQ(ctx->failure.code, c.reason);
    EXPECT_EQ(OpenHandleCount(), 0);
    EXPECT_EQ(LiveWorkspaces(), 1);
    EXPECT_EQ(LiveMaps(), 1);
    if (c.fileAsBefore) {
        EXPECT_EQ(ReadBytes(path), before);
        ExpectFramesOnDisk(1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FrameFileCallFault,
    // The frame first reads the file's last byte through the handle it writes with.
    ::testing::Values(PutBackCase{"OpenFails", FileCall::kOpen, 1, 0, true, kReadWriteCannotOpen},
                      PutBackCase{"TrailerCheckSeekFails", FileCall::kSeek, 1, 0, true, kReadWriteDamaged},
                      PutBackCase{"TrailerReadFails", FileCall::kRead, 1, 0, true, kReadWriteCannotOpen},
                      PutBackCase{"LengthSeekFails", FileCall::kSeek, 2, 0, true, kReadWriteCannotWrite},
                      PutBackCase{"TrailerSeekFails", FileCall::kSeek, 3, 0, true, kReadWriteCannotWrite},
                      PutBackCase{"CuttingBackFails", FileCall::kSetLength, 1, 2, false, kReadWriteCannotWrite},
                      PutBackCase{"SeekToTrailerFails", FileCall::kSeek, 4, 2, false, kReadWriteCannotWrite},
                      PutBackCase{"TrailerWriteFails", FileCall::kWrite, 3, 2, false, kReadWriteCannotWrite},
                      PutBackCase{"FlushFails", FileCall::kFlush, 1, 0, true, kReadWriteCannotWrite},
                      // A close that fails may have lost the frame: it is taken back through a new handle.
                      PutBackCase{"CloseFails", FileCall::kClose, 1, 0, true, kReadWriteCannotWrite}),
    CaseName());

TEST_F(WriteFaults, HeaderWhoseCloseFailsFails) {
    Restart();
    FailNth(FileCall::kClose, 1);
    EXPECT_EQ(RunStep(0), 0);
    EXPECT_EQ(OpenHandleCount(), 0);
    EXPECT_EQ(ctx->width, 0);
    ResetFileFaults();
    EXPECT_EQ(RunStep(0), 1);
}

TEST_F(WriteFaults, HeaderThatCannotBeCreatedWritesNothing) {
    Restart();
    FailNth(FileCall::kOpen, 1);
    EXPECT_EQ(RunStep(0), 0);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(FileCallCount(FileCall::kWrite), 0);
    EXPECT_EQ(ctx->width, 0);
}

}  // namespace
}  // namespace quorlan::testing
