// What `quorlan create` makes of animations: frame differencing, one palette
// from all frames, dithering, transparency and small depths. Every file is
// decoded by giflib and composited here as browsers do.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/PngFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/cli/support/RgbaPngFiles.h"
#include "tests/cli/support/ViewerFrames.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Builds small PNG animations, from painter functions or from explicit palette indices, turns them
// into GIFs through Create, and judges the composited result. The expected picture is either the
// source PNGs or the same frames written with --no-optimise, so a test can demand equal pixels
// while also checking sizes, rectangles, disposal and tables in the decoded file. The screen size
// is shared state: the painters, InSquare, BlockError and the pixel loops depend on it. At 40 x
// 24, Gradient does not overflow a byte, the square stays on screen for frames 0 to 4, and 4 x 4
// blocks tile it exactly.
constexpr uint32_t kWidth = 40, kHeight = 24;

std::vector<std::string> WriteFrames(const std::string& tag, int count, const Painter& paint) {
    return WritePaintedFrames(tag, count, kWidth, kHeight, paint);
}

// A failed run is reported with the tool's error text but does not stop here, because gtest's
// ASSERT macros need a function returning void. Callers therefore check the number of frames
// before they index into the result.
DecodedGif Create(const std::string& name, const std::vector<std::string>& frames,
                  const std::vector<std::string>& options) {
    const QuorlanResult run = RunQuorlan(CreateArguments(name, frames, options));
    EXPECT_EQ(run.status, 0) << run.err;
    return DecodeGif(TempPath(name));
}

// The largest values are 39 * 6 = 234, 23 * 10 = 230 and 120 + 39 + 23 = 182, so no channel wraps.
// Each pixel has its own colour, 960 in all, which is more than one GIF table holds.
std::array<uint8_t, 4> Gradient(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 10), static_cast<uint8_t>(120 + x + y), 255};
}

// The square is 6 x 6 and moves 5 pixels a frame, so neighbouring positions share one column:
// frame 0 covers columns 4 to 9, frame 1 columns 9 to 14. What changes between them fits in 11 x 6
// pixels. Frame 4 ends at column 29, and a much larger f would run off the screen.
bool InSquare(int f, uint32_t x, uint32_t y) {
    const uint32_t left = 4 + 5 * static_cast<uint32_t>(f);
    return x >= left && x < left + 6 && y >= 8 && y < 14;
}

// Blanks the colour under fully transparent pixels, so that comparing two frames ignores
// differences nobody can see. It works on its own copy, four bytes a pixel.
std::vector<RgbaFrame> Normalised(std::vector<RgbaFrame> frames) {
    for (RgbaFrame& frame : frames) {
        for (size_t i = 0; i < frame.size(); i += 4) {
            if (frame[i + 3] == 0) frame[i] = frame[i + 1] = frame[i + 2] = 0;
        }
    }
    return frames;
}

// Written as changed rectangles, the frames show just what they show written whole.
TEST(CreateOptimiseTest, DifferencedFramesShowWhatWholeFramesShow) {
    // The two painters call for different disposal. Over an opaque gradient, the old square can be
    // painted over by the next frame; over a clear screen, drawing cannot make a pixel transparent
    // again, so the old square has to be cleared.
    const struct {
        const char* name;
        Painter paint;
        bool clears;  // a later frame needs an earlier one cleared away
    } cases[] = {
        {"sprite over a gradient",
         [](int f, uint32_t x, uint32_t y) {
             return InSquare(f, x, y) ? std::array<uint8_t, 4>{250, 30, 30, 255} : Gradient(x, y);
         },
         false},
        {"sprite over a clear screen",
         [](int f, uint32_t x, uint32_t y) {
             return InSquare(f, x, y) ? std::array<uint8_t, 4>{30, 200, 30, 255} : std::array<uint8_t, 4>{0, 0, 0, 0};
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> frames = WriteFrames("diff", 5, c.paint);
        const DecodedGif whole = Create("whole.gif", frames, {"--no-optimise"});
        // The two files need different names, as both are still on disk when their sizes are
        // compared below.
        const DecodedGif optimised = Create("optimised.gif", frames, {});
        ASSERT_EQ(optimised.frames.size(), 5u);
        const std::vector<RgbaFrame> shown = Normalised(ViewerFrames(optimised)), expected = Normalised(ViewerFrames(whole));
        // Comparing inside EXPECT_TRUE keeps a failure to the frame number instead of printing
        // thousands of bytes.
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(shown[i] == expected[i]) << "frame " << i;
        EXPECT_LT(std::filesystem::file_size(TempPath("optimised.gif")), std::filesystem::file_size(TempPath("whole.gif")));
        for (size_t i = 1; i < optimised.frames.size(); ++i) {
            const DecodedFrame& frame = optimised.frames[i];
            // The limit is 960 / 4 = 240 pixels. Old and new square together span 11 x 6 = 66, so
            // a frame rewritten whole fails while a somewhat loose rectangle still passes.
            EXPECT_LT(frame.width * frame.height, static_cast<int>(kWidth * kHeight) / 4) << "frame " << i;
            // Disposal 2 clears the frame's rectangle before the next one is drawn, and 1 leaves
            // it in place. The condition groups as (c.clears && i < 4) ? 2 : 1: frame 4 is the
            // last, so nothing after it needs clearing.
            EXPECT_EQ(frame.disposal, c.clears && i < 4 ? 2 : 1) << "frame " << i;
        }
    }
}

TEST(CreateOptimiseTest, IndexedFramesAreDifferencedToo) {
    // Entry 0 is never drawn: the square uses 2 and the checks behind it 1 and 3.
    const std::vector<Colour> palette{{0, 0, 0}, {255, 255, 255}, {200, 0, 0}, {0, 0, 200}};
    std::vector<std::string> frames;
    std::vector<std::vector<uint8_t>> rgb;
    for (int f = 0; f < 3; ++f) {
        std::vector<uint8_t> indices, colours;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                // The background is a checkerboard of 4 x 4 blocks that is the same in each frame,
                // so only the square's move counts as change.
                const uint8_t index = InSquare(f, x, y) ? 2 : static_cast<uint8_t>((x / 4 + y / 4) % 2 == 0 ? 1 : 3);
                indices.push_back(index);
                // Keeps the colours the indices stand for, in the same pixel order, as the
                // expected picture for the exact comparison below.
                colours.insert(colours.end(), {palette[index].red, palette[index].green, palette[index].blue});
            }
        }
        frames.push_back(TempPath("indexed-" + std::to_string(f) + ".png"));
        WriteIndexedPng(frames.back(), kWidth, kHeight, palette, indices);
        rgb.push_back(colours);
    }
    const DecodedGif gif = Create("indexed.gif", frames, {});
    ASSERT_EQ(gif.frames.size(), 3u);
    const std::vector<RgbaFrame> shown = ViewerFrames(gif);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(shown[i], AsRgba(rgb[i])) << "frame " << i;
    EXPECT_LT(gif.frames[1].width, static_cast<int>(kWidth));
    // The table is counted in bytes, three to an entry. Four colours do not fit in 2 entries, and
    // the next size used is 16.
    EXPECT_EQ(gif.globalTable.size(), 3 * 16u) << "4 colours at 4 bits";
}

// Frames that use all 256 colours leave no entry for transparency; placed
// off the corner, or smaller than the screen, they are then written as their
// own pictures, and the viewer still shows what it shows with every frame
// written whole.
TEST(CreateOptimiseTest, FramesWithoutAFreeEntryAreWrittenAsTheirOwnPictures) {
    std::vector<Colour> palette;
    // Red alone tells the 256 entries apart, so no two are duplicates that could be merged to free
    // one.
    for (int i = 0; i < 256; ++i) palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
    // The middle frame is 20 x 8, smaller than its neighbours, which covers the step down in size
    // and the step back up.
    const uint32_t sizes[][2] = {{kWidth, kHeight}, {kWidth / 2, kHeight / 3}, {kWidth, kHeight}};
    std::vector<std::string> frames;
    for (int f = 0; f < 3; ++f) {
        std::vector<uint8_t> indices;
        for (uint32_t y = 0; y < sizes[f][1]; ++y) {
            // The cast wraps the index at 256. A full frame has 960 pixels and so uses each entry,
            // while the 160 pixels of the small one use entries 1 to 160. Adding f changes each
            // pixel between the two full frames: the corner goes from 0 to 2.
            for (uint32_t x = 0; x < sizes[f][0]; ++x) indices.push_back(static_cast<uint8_t>(y * sizes[f][0] + x + f));
        }
        frames.push_back(TempPath("full-palette-" + std::to_string(f) + ".png"));
        WriteIndexedPng(frames.back(), sizes[f][0], sizes[f][1], palette, indices);
    }
    // Both runs get the same position, so the comparison isolates the effect of optimising.
    const DecodedGif whole = Create("full-palette-whole.gif", frames, {"--position", "3,4", "--no-optimise"});
    const DecodedGif optimised = Create("full-palette.gif", frames, {"--position", "3,4"});
    ASSERT_EQ(optimised.frames.size(), 3u);
    const std::vector<RgbaFrame> shown = ViewerFrames(optimised), expected = ViewerFrames(whole);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(shown[i] == expected[i]) << "frame " << i;
}

// With all 256 entries holding colours, an entry that no pixel of the
// rectangle uses makes its unchanged pixels transparent.
TEST(CreateOptimiseTest, AnEntryUnusedInTheRectangleServesForTransparency) {
    std::vector<Colour> palette;
    for (int i = 0; i < 256; ++i) palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
    std::vector<std::string> frames;
    for (int f = 0; f < 2; ++f) {
        std::vector<uint8_t> indices;
        for (uint32_t y = 0; y < kHeight; ++y) {
            // The pattern passes through all 256 values more than once, so over the whole screen
            // no entry is free.
            for (uint32_t x = 0; x < kWidth; ++x) indices.push_back(static_cast<uint8_t>((y * kWidth + x) % 256));
        }
        // Two pixels change, ten apart: a rectangle of mostly unchanged pixels.
        if (f == 1) indices[2 * kWidth + 2] = indices[12 * kWidth + 12] = 255;
        frames.push_back(TempPath("two-pixels-" + std::to_string(f) + ".png"));
        WriteIndexedPng(frames.back(), kWidth, kHeight, palette, indices);
    }
    const DecodedGif whole = Create("two-pixels-whole.gif", frames, {"--no-optimise"});
    const DecodedGif optimised = Create("two-pixels.gif", frames, {});
    ASSERT_EQ(optimised.frames.size(), 2u);
    // The changed pixels are at (2, 2) and (12, 12), holding 82 and 236 before they become 255.
    // The tightest rectangle round them runs from 2 to 12 both ways, 11 pixels a side. Its 121
    // pixels can use at most 121 entries, which leaves at least 135 to choose from.
    EXPECT_EQ(optimised.frames[1].width * optimised.frames[1].height, 11 * 11);
    EXPECT_GE(optimised.frames[1].transparentIndex, 0);
    const std::vector<RgbaFrame> shown = ViewerFrames(optimised), expected = ViewerFrames(whole);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(shown[i] == expected[i]) << "frame " << i;
}

// A palette from the first frame alone would have no blue for the last two.
TEST(CreateOptimiseTest, OnePaletteServesEveryFrame) {
    const std::vector<std::string> frames = WriteFrames("reds-then-blues", 4, [](int f, uint32_t x, uint32_t y) {
        // The levels reach all 256 values; only the last two pixels of the last column wrap, 256
        // to 0 and 257 to 1. The reds and the blues share black, which makes 511 colours for at
        // most 256 entries. That is why a small mean error is allowed below instead of an exact
        // match.
        const uint8_t level = static_cast<uint8_t>(x * 6 + y);
        return f < 2 ? std::array<uint8_t, 4>{level, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, level, 255};
    });
    const DecodedGif gif = Create("one-palette.gif", frames, {"--no-optimise"});
    ASSERT_EQ(gif.frames.size(), 4u);
    const std::vector<RgbaFrame> shown = ViewerFrames(gif);
    for (size_t i = 0; i < 4; ++i) {
        // An empty local table shows that the frame draws on the global one.
        EXPECT_TRUE(gif.frames[i].localTable.empty()) << "frame " << i;
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> source = ReadRgbPng(frames[i], width, height);
        EXPECT_LT(MeanRgbError(shown[i], source), 1.0) << "frame " << i;
    }
}

// The mean colour of 4 x 4 blocks: what the eye sees of a dithered picture.
double BlockError(const RgbaFrame& shown, const std::vector<uint8_t>& rgb) {
    // Differences are summed with their sign within a block and made absolute only afterwards, so
    // errors that dithering balances out cancel. Eight pixels 8 too bright and eight 8 too dark
    // give 0, while sixteen 8 too bright give 128 / 16 = 8. The result is the mean per channel and
    // block. The viewer's frame has four bytes a pixel, the source three.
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

// On the fixed palette, dithering brings the look of a smooth gradient closer,
// and a pixel whose colour stays keeps its colour in every mode.
TEST(CreateOptimiseTest, EachDitheringModeKeepsStillPixelsStill) {
    const std::vector<std::string> frames = WriteFrames("dither", 3, [](int f, uint32_t x, uint32_t y) {
        if (InSquare(f, x, y)) return std::array<uint8_t, 4>{255, 255, 255, 255};
        return std::array<uint8_t, 4>{static_cast<uint8_t>(60 + x * 2), static_cast<uint8_t>(90 + y * 2), 140, 255};
    });
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> source = ReadRgbPng(frames[0], width, height);
    double undithered = 0;
    // "none" has to come first: it sets the error that the other two modes are measured against.
    // With undithered still 0, their check could not pass.
    for (const char* mode : {"none", "ordered", "diffusion"}) {
        SCOPED_TRACE(mode);
        // Writing the frames whole means that still pixels are coded again in each one, so their
        // steadiness comes from the dithering and not from being left out.
        const DecodedGif gif = Create("dither.gif", frames, {"--palette", "fixed", "--dither", mode, "--no-optimise"});
        ASSERT_EQ(gif.frames.size(), 3u);
        const std::vector<RgbaFrame> shown = ViewerFrames(gif);
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                // Skips whatever the square covers in any of the three frames, columns 4 to 19 of
                // rows 8 to 13. The pixels right beside it stay in the check, where error
                // spreading from the moving square would show.
                if (InSquare(0, x, y) || InSquare(1, x, y) || InSquare(2, x, y)) continue;
                const size_t at = (y * kWidth + x) * 4;
                for (size_t i = 1; i < 3; ++i) {
                    ASSERT_TRUE(std::equal(&shown[i][at], &shown[i][at] + 4, &shown[0][at])) << x << "," << y;
                }
            }
        }
        const double error = BlockError(shown[0], source);
        if (std::string(mode) == "none") {
            undithered = error;
        } else {
            EXPECT_LT(error, undithered * 0.6);
        }
    }
}

TEST(CreateOptimiseTest, AlphaTrnsAndTheTransparentColourMakeTransparentPixels) {
    // Alpha below one half is transparent; 128 and above is opaque.
    const std::vector<std::string> rgba = WriteFrames("alpha", 2, [](int f, uint32_t x, uint32_t) {
        // Green differs between the two frames, 0 and 50, so the second is not dropped as a
        // repeat. Alternate columns sit on either side of the alpha threshold.
        return std::array<uint8_t, 4>{200, static_cast<uint8_t>(50 * f), 40, static_cast<uint8_t>(x % 2 == 0 ? 127 : 128)};
    });
    // Magenta is the transparent colour; index 0 is kept out of the palette.
    const std::vector<std::string> magenta = WriteFrames("magenta", 2, [](int f, uint32_t x, uint32_t) {
        // One step of green in the opaque part is enough to keep the second frame from being
        // merged into the first.
        return x < 10 ? std::array<uint8_t, 4>{255, 0, 255, 255} : std::array<uint8_t, 4>{10, static_cast<uint8_t>(f), 90, 255};
    });
    const std::vector<Colour> palette{{0, 0, 0}, {90, 200, 90}, {250, 250, 0}};
    std::vector<uint8_t> indices;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) indices.push_back(static_cast<uint8_t>(y < 12 ? 0 : 1 + x % 2));
    }
    const std::string trns = TempPath("trns.png");
    // The alpha list goes by palette entry: entry 0, which fills the top 12 rows, is transparent
    // and the other two are opaque.
    WriteIndexedPngWithAlpha(trns, kWidth, kHeight, palette, {0, 255, 255}, indices);

    const struct {
        const char* name;
        std::vector<std::string> frames;
        std::vector<std::string> options;
        std::function<bool(uint32_t x, uint32_t y)> transparent;
        size_t written;  // a frame like the one before it is not written
    } cases[] = {
        {"alpha", rgba, {}, [](uint32_t x, uint32_t) { return x % 2 == 0; }, 2},
        {"alpha, local palettes", rgba, {"--local-palettes"}, [](uint32_t x, uint32_t) { return x % 2 == 0; }, 2},
        {"tRNS", {trns, trns}, {}, [](uint32_t, uint32_t y) { return y < 12; }, 1},
        {"colour", magenta, {"--transparent", "#FF00FF"}, [](uint32_t x, uint32_t) { return x < 10; }, 2},
        {"index", rgba, {"--transparent", "0"}, [](uint32_t x, uint32_t) { return x % 2 == 0; }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedGif gif = Create("transparent.gif", c.frames, c.options);
        ASSERT_EQ(gif.frames.size(), c.written);
        const std::vector<RgbaFrame> shown = ViewerFrames(gif);
        for (size_t i = 0; i < c.written; ++i) {
            for (uint32_t y = 0; y < kHeight; ++y) {
                for (uint32_t x = 0; x < kWidth; ++x) {
                    // Alpha must come out as exactly 0 or 255, since a GIF pixel is either
                    // transparent or opaque.
                    ASSERT_EQ(shown[i][(y * kWidth + x) * 4 + 3], c.transparent(x, y) ? 0 : 255)
                        << "frame " << i << " at " << x << "," << y;
                }
            }
        }
        if (std::string(c.name) == "index") {
            EXPECT_EQ(gif.frames[0].transparentIndex, 0);
            for (size_t p = 0; p < gif.frames[0].indices.size(); ++p) {
                // The first frame covers the whole screen and its width is even, so p = y * 40 + x
                // is even exactly where x is. Index 0 must appear at each transparent pixel and at
                // no opaque one.
                EXPECT_EQ(gif.frames[0].indices[p] == 0, p % 2 == 0) << "index 0 is for transparency only";
            }
        }
    }
}

// A frame that shows what the one before it shows is not written; its delay
// goes to that one, as long as a GIF's 16 bits hold the sum.
TEST(CreateOptimiseTest, IdenticalFramesAreMergedIntoOneWithTheirDelays) {
    const std::vector<std::string> a = WriteFrames("still", 1, [](int, uint32_t x, uint32_t y) { return Gradient(x, y); });
    const std::vector<std::string> b = WriteFrames("moved", 1, [](int, uint32_t x, uint32_t y) {
        return InSquare(1, x, y) ? std::array<uint8_t, 4>{250, 30, 30, 255} : Gradient(x, y);
    });
    // Only neighbours merge, so "aba" keeps three frames. A sum of 65535 still fits: 40000 + 25535
    // become one frame and the last 1 starts another. 65000 + 600 would be 65600, so the second
    // frame is written by itself and then takes the third's delay of 0.
    const struct {
        const char* frames;  // a and b in order
        std::string delays;
        std::vector<int> written;  // the delays of the frames written
        std::vector<std::string> options;
    } cases[] = {
        {"aaab", "10,20,30,40", {60, 40}, {}},
        {"abbb", "10,20,30,40", {10, 90}, {}},
        {"aaa", "5,5,5", {15}, {}},
        {"aba", "10,10,10", {10, 10, 10}, {}},
        {"aa", "65535,1", {65535, 1}, {}},
        {"aaa", "40000,25535,1", {65535, 1}, {}},
        {"aaab", "65000,600,0,7", {65000, 600, 7}, {}},
        {"aa", "10,20", {10, 20}, {"--no-optimise"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.frames) + " " + c.delays);
        std::vector<std::string> frames;
        // Both lists hold a single file, so a repeated letter passes the same path again.
        for (const char* f = c.frames; *f != 0; ++f) frames.push_back(*f == 'a' ? a[0] : b[0]);
        std::vector<std::string> options{"--delays", c.delays};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const DecodedGif gif = Create("merged.gif", frames, options);
        std::vector<int> written;
        for (const DecodedFrame& frame : gif.frames) written.push_back(frame.delay);
        EXPECT_EQ(written, c.written);
        // No delays are given here because only the picture is compared. Merging changes the
        // number of frames, so the last one is the one that can be matched directly.
        const DecodedGif whole = Create("whole.gif", frames, {"--no-optimise"});
        const std::vector<RgbaFrame> shown = ViewerFrames(gif), expected = ViewerFrames(whole);
        EXPECT_TRUE(shown.back() == expected.back()) << "the last frame shows as it should";
    }
}

TEST(CreateOptimiseTest, FewColoursAreWrittenAtTheirDepth) {
    // The tables have 2, 16 or 256 entries, and each case takes the smallest that holds its
    // colours: 10 need 16, and 40 are too many for 16.
    const struct {
        int colours;
        size_t entries;
    } cases[] = {{2, 2}, {10, 16}, {40, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours");
        const int colours = c.colours;
        const std::vector<std::string> frames = WriteFrames("depth", 3, [colours](int f, uint32_t x, uint32_t) {
            // Spreads the levels evenly from 0 to 255: two colours give 0 and 255, ten give 0, 28,
            // 56 and so on. Adding f shifts the stripes by one column, so each pixel changes in
            // each frame. No unchanged pixel then asks for a transparent entry, which a 2-entry
            // table full of colours could not offer.
            const uint8_t level = static_cast<uint8_t>(((x + static_cast<uint32_t>(f)) % colours) * 255 / (colours - 1));
            return std::array<uint8_t, 4>{level, level, 255, 255};
        });
        const DecodedGif gif = Create("depth.gif", frames, {});
        ASSERT_EQ(gif.frames.size(), 3u);
        EXPECT_EQ(gif.globalTable.size(), 3 * c.entries);
        const std::vector<RgbaFrame> shown = ViewerFrames(gif);
        for (size_t i = 0; i < 3; ++i) {
            uint32_t width = 0, height = 0;
            EXPECT_EQ(shown[i], AsRgba(ReadRgbPng(frames[i], width, height))) << "frame " << i << " exact";
        }
    }
}

}  // namespace
}  // namespace quorlan::testing
