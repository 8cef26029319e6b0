// The quality knobs of `quorlan create`: the size of the palette, lossy
// coding and --quality, checked on files that giflib decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/PngFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/cli/support/ViewerFrames.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

constexpr uint32_t kWidth = 48, kHeight = 32;

std::vector<std::string> WriteFrames(const std::string& tag, int count, const Painter& paint) {
    return WritePaintedFrames(tag, count, kWidth, kHeight, paint);
}

QuorlanResult RunCreate(const std::string& name, const std::vector<std::string>& frames,
                        const std::vector<std::string>& options) {
    return RunQuorlan(CreateArguments(name, frames, options));
}

DecodedGif Create(const std::string& name, const std::vector<std::string>& frames,
                  const std::vector<std::string>& options) {
    const QuorlanResult run = RunCreate(name, frames, options);
    EXPECT_EQ(run.status, 0) << run.err;
    return DecodeGif(TempPath(name));
}

// Every colour of a smooth picture, so the palette is always full.
std::array<uint8_t, 4> Gradient(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 8), static_cast<uint8_t>(200 - x - y), 255};
}

// A red square of side pixels at the top, 6 pixels further right each frame,
// over the gradient, every channel raised by less than noise.
std::array<uint8_t, 4> NoisySquareOverGradient(int f, uint32_t x, uint32_t y, uint32_t side, uint32_t noise,
                                               std::mt19937& random) {
    const uint32_t left = 8 + 6 * static_cast<uint32_t>(f);
    const bool square = x >= left && x < left + side && y < side;
    std::array<uint8_t, 4> pixel = square ? std::array<uint8_t, 4>{240, 40, 40, 255} : Gradient(x, y);
    for (size_t c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(std::min<uint32_t>(pixel[c] + random() % noise, 255));
    return pixel;
}

// The palette entries the frames use, the transparent ones apart.
std::set<int> OpaqueIndices(const DecodedGif& gif) {
    std::set<int> used;
    for (const DecodedFrame& frame : gif.frames) {
        for (uint8_t index : frame.indices) {
            if (index != frame.transparentIndex) used.insert(index);
        }
    }
    return used;
}

// The transparent entry counts among the --colours, and the depth follows:
// the global table holds 2, 16 or 256 entries. Differenced frames want an
// entry for unchanged pixels, which a palette of 16 or more gives a colour for.
TEST(CreateQualityTest, ColoursCapThePaletteAndSetTheDepth) {
    const struct {
        int colours;
        bool transparentPixels;
        size_t tableEntries;
        size_t mostOpaque;
    } cases[] = {
        {2, false, 2, 2}, {2, true, 2, 1}, {16, false, 16, 15}, {16, true, 16, 15}, {17, false, 256, 17},
        {64, true, 256, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("--colours " + std::to_string(c.colours) + (c.transparentPixels ? " with transparency" : ""));
        const std::vector<std::string> frames = WriteFrames("colours", 2, [&](int f, uint32_t x, uint32_t y) {
            std::array<uint8_t, 4> pixel = Gradient(x + static_cast<uint32_t>(f), y);
            if (c.transparentPixels && x < 3) pixel[3] = 0;
            return pixel;
        });
        const DecodedGif gif = Create("colours.gif", frames, {"--colours", std::to_string(c.colours)});
        // Two frames that come out alike on a palette this small are merged.
        ASSERT_FALSE(gif.frames.empty());
        EXPECT_EQ(gif.globalTable.size(), 3 * c.tableEntries);
        const std::set<int> used = OpaqueIndices(gif);
        EXPECT_LE(used.size(), c.mostOpaque);
        EXPECT_GE(used.size(), c.mostOpaque / 2) << "the palette is used";
        EXPECT_LT(*used.rbegin(), c.colours);
        if (c.transparentPixels) {
            EXPECT_LT(gif.frames[0].transparentIndex, c.colours);
            EXPECT_GE(gif.frames[0].transparentIndex, 0);
        }
    }
}

TEST(CreateQualityTest, ColoursAreRefusedWhereTheyCannotApply) {
    const std::vector<std::string> frames = WriteFrames("colours-refused", 1, [](int, uint32_t x, uint32_t y) {
        return Gradient(x, y);
    });
    const std::vector<std::string> refused[] = {
        {"--colours", "1"}, {"--colours", "257"}, {"--colours", "16", "--palette", "fixed"},
        {"--colours", "16", "--transparent", "16"},
    };
    for (const auto& options : refused) {
        SCOPED_TRACE(options[2 < options.size() ? 2 : 1]);
        const QuorlanResult run = RunCreate("colours-refused.gif", frames, options);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(std::filesystem::exists(TempPath("colours-refused.gif")));
    }
}

double Distance(const uint8_t* a, const uint8_t* b) {
    const double red = a[0] - b[0], green = a[1] - b[1], blue = a[2] - b[2];
    return std::sqrt(red * red + green * green + blue * blue);
}

// Noise over a gradient, a band of it transparent, the band and the noise
// moving from frame to frame: the file shrinks as --lossy grows, every pixel
// a viewer shows stays within N / 2 of what it shows without lossy coding,
// and transparent pixels stay transparent.
TEST(CreateQualityTest, LossyCodingShrinksTheFileWithinItsError) {
    std::mt19937 random(11);
    const std::vector<std::string> frames = WriteFrames("lossy", 3, [&](int f, uint32_t x, uint32_t y) {
        std::array<uint8_t, 4> pixel = Gradient(x, y);
        for (size_t c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(std::min<uint32_t>(pixel[c] + random() % 24, 255));
        if (y >= 10 + 4 * static_cast<uint32_t>(f) && y < 14 + 4 * static_cast<uint32_t>(f)) pixel[3] = 0;
        return pixel;
    });
    const DecodedGif exact = Create("lossy-0.gif", frames, {"--lossy", "0"});
    const DecodedGif plain = Create("lossy-none.gif", frames, {});
    EXPECT_EQ(std::filesystem::file_size(TempPath("lossy-0.gif")), std::filesystem::file_size(TempPath("lossy-none.gif")));
    const std::vector<RgbaFrame> expected = ViewerFrames(exact);
    EXPECT_EQ(ViewerFrames(plain), expected);
    uintmax_t previousSize = std::filesystem::file_size(TempPath("lossy-0.gif"));
    for (int lossy : {30, 80, 200}) {
        SCOPED_TRACE("--lossy " + std::to_string(lossy));
        const std::string name = "lossy-" + std::to_string(lossy) + ".gif";
        const std::vector<RgbaFrame> shown = ViewerFrames(Create(name, frames, {"--lossy", std::to_string(lossy)}));
        ASSERT_EQ(shown.size(), expected.size());
        for (size_t f = 0; f < shown.size(); ++f) {
            for (size_t i = 0; i < shown[f].size(); i += 4) {
                ASSERT_EQ(shown[f][i + 3], expected[f][i + 3]) << "frame " << f << ", pixel " << i / 4;
                if (expected[f][i + 3] == 0) continue;
                ASSERT_LE(Distance(&shown[f][i], &expected[f][i]), lossy / 2) << "frame " << f << ", pixel " << i / 4;
            }
        }
        const uintmax_t size = std::filesystem::file_size(TempPath(name));
        EXPECT_LT(size, previousSize);
        previousSize = size;
    }
}

// Noise over still stripes and a square that moves: lower levels make
// smaller files, 100 is the default, and --colours and --lossy win over
// the level's own.
TEST(CreateQualityTest, LowerQualityMakesSmallerFilesAndGivenKnobsWin) {
    std::mt19937 random(5);
    const std::vector<std::string> frames = WriteFrames("quality", 4, [&](int f, uint32_t x, uint32_t y) {
        return NoisySquareOverGradient(f, x, y, 8, 10, random);
    });
    const auto size = [&](const std::string& name, const std::vector<std::string>& options) {
        const DecodedGif gif = Create(name, frames, options);
        EXPECT_EQ(gif.frames.size(), 4u);
        return std::filesystem::file_size(TempPath(name));
    };
    const uintmax_t plain = size("quality-none.gif", {});
    EXPECT_EQ(size("quality-100.gif", {"--quality", "100"}), plain);
    uintmax_t previous = plain;
    for (int quality : {80, 50, 20, 1}) {
        SCOPED_TRACE("--quality " + std::to_string(quality));
        const uintmax_t smaller = size("quality.gif", {"--quality", std::to_string(quality)});
        EXPECT_LT(smaller, previous);
        previous = smaller;
    }
    // At 1 the palette has 16 entries and lossy coding is on; given knobs undo both.
    EXPECT_EQ(DecodeGif(TempPath("quality.gif")).globalTable.size(), 3 * 16u);
    const DecodedGif given = Create("quality-given.gif", frames, {"--quality", "1", "--colours", "256", "--lossy", "0"});
    EXPECT_EQ(given.globalTable.size(), 3 * 256u);
    EXPECT_GT(std::filesystem::file_size(TempPath("quality-given.gif")), previous);
}

// Faint noise (each channel up to 2 apart, a distance below 3.5) redraws the
// whole screen at --quality 100; at 80 still pixels hold, and frames after
// the first cover little more than the square that moves.
TEST(CreateQualityTest, StillPixelsHoldThroughFaintNoise) {
    std::mt19937 random(9);
    const std::vector<std::string> frames = WriteFrames("faint-noise", 3, [&](int f, uint32_t x, uint32_t y) {
        return NoisySquareOverGradient(f, x, y, 6, 3, random);
    });
    const DecodedGif exact = Create("faint-100.gif", frames, {"--quality", "100"});
    const DecodedGif held = Create("faint-80.gif", frames, {"--quality", "80"});
    ASSERT_EQ(held.frames.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_GT(exact.frames[i].width * exact.frames[i].height, static_cast<int>(kWidth * kHeight) / 2) << i;
        EXPECT_LE(held.frames[i].width * held.frames[i].height, 12 * 6) << "frame " << i;
    }
}

// The mean colour error of 4 x 4 blocks: what the eye sees of a dithered picture.
double BlockError(const RgbaFrame& shown, const std::vector<uint8_t>& rgb) {
    double sum = 0;
    int blocks = 0;
    for (uint32_t by = 0; by + 4 <= kHeight; by += 4) {
        for (uint32_t bx = 0; bx + 4 <= kWidth; bx += 4) {
            for (size_t c = 0; c < 3; ++c) {
                int difference = 0;
                for (uint32_t y = by; y < by + 4; ++y) {
                    for (uint32_t x = bx; x < bx + 4; ++x) {
                        difference += shown[(y * kWidth + x) * 4 + c] - rgb[(y * kWidth + x) * 3 + c];
                    }
                }
                sum += std::abs(difference) / 16.0;
            }
            ++blocks;
        }
    }
    return sum / (3 * blocks);
}

// Ordered dithering brings a gradient on 16 colours closer to the eye than
// the nearest colours' bands, while frames whose every colour the palette
// holds are shown exactly.
TEST(CreateQualityTest, OrderedDitherMixesGradientsAndKeepsHeldColours) {
    const std::vector<std::string> gradient = WriteFrames("banding", 1, [](int, uint32_t x, uint32_t y) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(40 + x * 3), static_cast<uint8_t>(60 + y * 2), 150, 255};
    });
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> source = ReadRgbPng(gradient[0], width, height);
    const double banded = BlockError(ViewerFrames(Create("banded.gif", gradient, {"--colours", "16", "--dither", "none"}))[0], source);
    const double dithered = BlockError(ViewerFrames(Create("dithered.gif", gradient, {"--colours", "16", "--dither", "ordered"}))[0], source);
    EXPECT_LT(dithered, banded * 0.8);

    const std::vector<std::string> stripes = WriteFrames("stripes", 2, [](int f, uint32_t x, uint32_t y) {
        const uint8_t level = static_cast<uint8_t>(((x + static_cast<uint32_t>(f)) / 4) * 20 + y % 2);
        return std::array<uint8_t, 4>{level, static_cast<uint8_t>(255 - level), 90, 255};
    });
    const std::vector<RgbaFrame> shown = ViewerFrames(Create("stripes.gif", stripes, {"--dither", "ordered"}));
    for (size_t f = 0; f < 2; ++f) {
        EXPECT_EQ(shown[f], AsRgba(ReadRgbPng(stripes[f], width, height))) << "frame " << f;
    }
}

// A colour takes the same index wherever the Bayer pattern repeats: each
// colour shows twice, 8 rows apart, and the second frame moves the picture
// 8 columns, with more colours than the quantiser keeps the candidates of.
TEST(CreateQualityTest, OrderedDitherKeepsEachColoursIndexAcrossFramesOfManyColours) {
    constexpr uint32_t kWide = 520, kHigh = 1040, kShift = 8;  // 270,400 colours
    // Rows 8 to 15 of every 16 repeat rows 0 to 7.
    const auto firstRow = [](uint32_t y) { return y / 16 * 16 + y % 8; };
    const auto colourAt = [&](uint32_t x, uint32_t y) {
        return (((y / 16 * 8 + y % 8) * kWide + x) * 2654435761u) & 0xFFFFFFu;
    };
    std::vector<std::string> frames;
    for (uint32_t shift : {0u, kShift}) {
        std::vector<uint8_t> rgba;
        for (uint32_t y = 0; y < kHigh; ++y) {
            for (uint32_t x = 0; x < kWide; ++x) {
                const uint32_t colour = colourAt((x + shift) % kWide, y);
                rgba.insert(rgba.end(), {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                         static_cast<uint8_t>(colour), 255});
            }
        }
        frames.push_back(TempPath("many-colours-" + std::to_string(shift) + ".png"));
        WriteSamplesPng(frames.back(), kWide, kHigh, 4, rgba);
    }
    const std::vector<RgbaFrame> shown = ViewerFrames(Create("many-colours.gif", frames, {"--dither", "ordered"}));
    ASSERT_EQ(shown.size(), 2u);
    for (size_t f = 0; f < 2; ++f) {
        size_t differing = 0;
        for (uint32_t y = 0; y < kHigh; ++y) {
            for (uint32_t x = 0; x < kWide; ++x) {
                const uint8_t* pixel = shown[f].data() + 4 * (size_t{y} * kWide + x);
                const uint8_t* first = shown[0].data() + 4 * (size_t{firstRow(y)} * kWide + (x + f * kShift) % kWide);
                if (!std::equal(pixel, pixel + 4, first)) ++differing;
            }
        }
        EXPECT_EQ(differing, 0u) << "frame " << f;
    }
}

}  // namespace
}  // namespace quorlan::testing
