// Lossy LZW's promises on its own: how far colours move, and transparency.
#include "cli/animate/LossyCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace quorlan::cli {
namespace {

// A ramp of 64 greys and a frame of noise over it, a tenth of it transparent.
struct NoisyFrame {
    Palette palette;
    std::vector<uint8_t> indices;
    static constexpr int32_t kTransparent = 64;
};

NoisyFrame MakeNoisyFrame() {
    NoisyFrame frame;
    for (int i = 0; i < 64; ++i) frame.palette.push_back(Rgb{static_cast<uint8_t>(4 * i), static_cast<uint8_t>(4 * i), 90});
    frame.palette.push_back(Rgb{});
    std::mt19937 random(7);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int noisy = x / 2 + static_cast<int>(random() % 7);
            frame.indices.push_back(random() % 10 == 0 ? NoisyFrame::kTransparent : static_cast<uint8_t>(noisy % 64));
        }
    }
    return frame;
}

double Distance(const Rgb& a, const Rgb& b) {
    const double red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
    return std::sqrt(red * red + green * green + blue * blue);
}

TEST(LossyCodingTest, ColoursMoveWithinTheErrorAndTransparencyStays) {
    const NoisyFrame frame = MakeNoisyFrame();
    for (int32_t lossiness : {1, 20, 80, 200}) {
        SCOPED_TRACE("lossiness " + std::to_string(lossiness));
        std::vector<uint8_t> indices = frame.indices;
        LossyCoder coder(lossiness);
        coder.Apply(indices, frame.palette, NoisyFrame::kTransparent, 8);
        size_t moved = 0;
        for (size_t i = 0; i < indices.size(); ++i) {
            const bool wasTransparent = frame.indices[i] == NoisyFrame::kTransparent;
            ASSERT_EQ(indices[i] == NoisyFrame::kTransparent, wasTransparent) << "pixel " << i;
            if (wasTransparent) continue;
            EXPECT_LE(Distance(frame.palette[indices[i]], frame.palette[frame.indices[i]]), LossyColourError(lossiness))
                << "pixel " << i;
            moved += indices[i] != frame.indices[i] ? 1 : 0;
        }
        // Below 4, the ramp's smallest step, nothing can move.
        if (LossyColourError(lossiness) < 4) {
            EXPECT_EQ(moved, 0u);
        } else if (lossiness >= 80) {
            EXPECT_GT(moved, indices.size() / 4);
        }
    }
}

TEST(LossyCodingTest, NoLossinessLeavesTheFrameAlone) {
    const NoisyFrame frame = MakeNoisyFrame();
    std::vector<uint8_t> indices = frame.indices;
    LossyCoder(0).Apply(indices, frame.palette, NoisyFrame::kTransparent, 8);
    EXPECT_EQ(indices, frame.indices);
}

// More pixels than a dictionary of 4096 codes holds, at the smallest depth,
// with no transparent index: the clears keep the model going.
TEST(LossyCodingTest, FramesLongerThanTheDictionaryStayWithinTheError) {
    const Palette palette{Rgb{0, 0, 0}, Rgb{10, 10, 10}};
    std::mt19937 random(3);
    std::vector<uint8_t> original(100000);
    for (uint8_t& index : original) index = static_cast<uint8_t>(random() % 2);
    for (int32_t lossiness : {10, 40}) {
        std::vector<uint8_t> indices = original;
        LossyCoder(lossiness).Apply(indices, palette, -1, 1);
        size_t moved = 0;
        for (size_t i = 0; i < indices.size(); ++i) moved += indices[i] != original[i] ? 1 : 0;
        // 10 / 2 is below the colours' distance of 17; 40 / 2 is above it.
        if (lossiness == 10) {
            EXPECT_EQ(moved, 0u);
        } else {
            EXPECT_GT(moved, original.size() / 4);
        }
    }
}

}  // namespace
}  // namespace quorlan::cli
