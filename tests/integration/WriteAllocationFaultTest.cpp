// True-colour writing through the shared library and the real colour reducer
// when memory runs out: every non-throwing allocation of every call of the
// sequences below fails in turn (the library's, the file layer's and the
// reducer's alike). A call that meets the failure answers 0 and leaves the
// file as it was, or answers 1 having written exactly what it writes without
// the failure, as giflib reads it back; nothing stays allocated, no file stays
// open, and the same call succeeds on the context right after.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "tests/doubles/AllocationFaults.h"
#include "tests/integration/HostPictures.h"
#include "tests/support/ExportReading.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/GiflibReadBack.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

constexpr int kScreenWidth = 260;
constexpr int kScreenHeight = 256;

// More distinct colours (66560) than the reducer keeps exactly, so that its
// histogram is taken too.
std::vector<uint8_t> EveryColourDifferent() {
    std::vector<uint8_t> pixels;
    for (uint32_t i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        const uint32_t colour = i * 2654435761u >> 8;
        pixels.insert(pixels.end(), {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                     static_cast<uint8_t>(colour)});
    }
    return pixels;
}

// Smooth gradients with a few hundred colours.
std::vector<uint8_t> Gradients(int width, int height, int variant) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.insert(pixels.end(), {static_cast<uint8_t>(x * 6 + variant * 40), static_cast<uint8_t>(y * 8),
                                         static_cast<uint8_t>((x + y) * 3 + variant * 90)});
        }
    }
    return pixels;
}

struct FrameStep {
    int32_t useGlobalPalette;
    int32_t paletteMode;
};

// Every kind of true-colour frame after the header: on the global table,
// then on local tables of the three palette modes.
const FrameStep kFrameSteps[] = {{1, 0}, {0, 0}, {0, 1}, {0, 2}};
constexpr int kCalls = 1 + static_cast<int>(std::size(kFrameSteps));

// A header of one palette mode and the frames of kFrameSteps; call 0 is the
// header, call k the frame kFrameSteps[k - 1].
class TrueColourSequence {
public:
    explicit TrueColourSequence(int32_t headerMode)
        : headerMode_(headerMode),
          path_(TempPath("allocation-faults-mode" + std::to_string(headerMode) + ".gif")),
          screen_(kScreenWidth, kScreenHeight, EveryColourDifferent()),
          supplied_(RandomEntries(7)) {
        for (int i = 0; i < kCalls - 1; ++i) frames_.emplace_back(40 + 3 * i, 30 + i, Gradients(40 + 3 * i, 30 + i, i));
    }

    const std::string& Path() const { return path_; }

    // Before the header the file holds a marker, to see that a failed
    // header leaves it alone.
    void Start() const { WriteBytes(path_, {'n', 'o', 't', ' ', 'y', 'e', 't'}); }

    int32_t Call(int call, ReadWriteContext* ctx) {
        if (call == 0) return WriteFileHeader(path_.c_str(), &screen_, 0, headerMode_, supplied_.data(), 1, ctx);
        const FrameStep& step = kFrameSteps[call - 1];
        return WriteAnimGIFframe(path_.c_str(), &frames_[call - 1], step.useGlobalPalette, 3 * call, 2 * call, 10,
                                 -1, step.paletteMode, supplied_.data(), nullptr, ctx);
    }

private:
    int32_t headerMode_;
    std::string path_;
    TrueColourPicture screen_;
    std::vector<TrueColourPicture> frames_;
    std::vector<uint8_t> supplied_;
};

// What giflib reads of a file, for comparing with the clean run.
std::string ReadBack(const std::string& path) {
    const DecodedGif gif = ReadWithGiflib(path);
    if (!gif.ok) return "giflib error " + std::to_string(gif.error);
    std::string text = std::to_string(gif.screenWidth) + "x" + std::to_string(gif.screenHeight) + " loop " +
                       std::to_string(gif.loopCount) + " global " +
                       std::string(gif.globalTable.begin(), gif.globalTable.end());
    for (const DecodedFrame& frame : gif.frames) {
        text += " | frame " + std::to_string(frame.left) + "," + std::to_string(frame.top) + " " +
                std::to_string(frame.width) + "x" + std::to_string(frame.height) + " local " +
                std::string(frame.localTable.begin(), frame.localTable.end()) + " indices " +
                std::string(frame.indices.begin(), frame.indices.end());
    }
    return text;
}

struct CleanRun {
    int32_t allocations[kCalls] = {};
    std::string readBack[kCalls];  // after each call
};

CleanRun RunClean(TrueColourSequence& sequence) {
    CleanRun run;
    sequence.Start();
    ReadWriteContext* ctx = initReadWrite();
    EXPECT_NE(ctx, nullptr);
    for (int call = 0; call < kCalls; ++call) {
        const int32_t asked = AllocationsAsked();
        EXPECT_EQ(sequence.Call(call, ctx), 1) << "call " << call;
        run.allocations[call] = AllocationsAsked() - asked;
        run.readBack[call] = ReadBack(sequence.Path());
    }
    endReadWrite(ctx);
    return run;
}

TEST(WriteAllocationFaults, InitReadWriteReleasesAllWhenMemoryRunsOut) {
    const int32_t live = LiveAllocations();
    const int32_t asked = AllocationsAsked();
    endReadWrite(initReadWrite());
    const int32_t allocations = AllocationsAsked() - asked;
    EXPECT_GE(allocations, 3);  // the record, its palette buffer and the reducer's workspace
    SweepFaults(
        [&](FaultAttempt& turn) {
            FailNthAllocation(turn.n);
            ReadWriteContext* ctx = initReadWrite();
            FailNthAllocation(0);
            EXPECT_EQ(ctx, nullptr) << "allocation " << turn.n;
            endReadWrite(ctx);
            EXPECT_EQ(LiveAllocations(), live) << "allocation " << turn.n;
        },
        allocations);
}

class WriteAllocationFaults : public ::testing::TestWithParam<int32_t> {};

TEST_P(WriteAllocationFaults, EveryAllocationOfEveryCallFailsInTurn) {
    TrueColourSequence sequence(GetParam());
    const CleanRun clean = RunClean(sequence);
    ASSERT_FALSE(HasFailure());
    const int descriptors = OpenDescriptorCount();
    const int32_t live = LiveAllocations();
    int succeeded = 0;
    int failed = 0;
    for (int call = 0; call < kCalls; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        SweepFaults([&](FaultAttempt& turn) {
            const int32_t n = turn.n;
            sequence.Start();
            ReadWriteContext* ctx = initReadWrite();
            ASSERT_NE(ctx, nullptr);
            for (int before = 0; before < call; ++before) ASSERT_EQ(sequence.Call(before, ctx), 1);
            const Bytes fileBefore = ReadBytes(sequence.Path());

            const int32_t asked = AllocationsAsked();
            FailNthAllocation(n);
            const int32_t result = sequence.Call(call, ctx);
            FailNthAllocation(0);
            turn.reached = AllocationsAsked() - asked >= n;
            ASSERT_GE(AllocationsAsked() - asked, n) << "the failing allocation was not asked for";

            if (result == 1) {
                EXPECT_EQ(ReadBack(sequence.Path()), clean.readBack[call]) << "a success that wrote something else";
                ++succeeded;
            } else {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(ReadBytes(sequence.Path()), fileBefore) << "the file changed";
                EXPECT_EQ(sequence.Call(call, ctx), 1) << "the call again, with memory";
                EXPECT_EQ(ReadBack(sequence.Path()), clean.readBack[call]) << "the call again wrote something else";
                ++failed;
            }
            endReadWrite(ctx);
            EXPECT_EQ(LiveAllocations(), live);
            EXPECT_EQ(OpenDescriptorCount(), descriptors);
        },
                    clean.allocations[call]);
        if (HasFailure()) return;
    }
    std::printf("%d failures answered 0, %d calls succeeded exactly\n", failed, succeeded);
}

INSTANTIATE_TEST_SUITE_P(PaletteModes, WriteAllocationFaults, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "HeaderMode" + std::to_string(info.param); });

}  // namespace
}  // namespace quorlan::testing
