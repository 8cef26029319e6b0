// The plain decoder that checks written files in the cross builds reads
// every corpus GIF that giflib reads exactly as giflib does.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/gifwrite/PlainGifDecoder.h"
#include "tests/support/GiflibReadBack.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

TEST(PlainGifDecoder, ReadsTheCorpusAsGiflibDoes) {
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUORLAN_CORPUS_DIR)) {
        if (entry.path().extension() != ".gif") continue;
        const std::string path = entry.path().string();
        const DecodedGif giflib = ReadWithGiflib(path);
        // A file that giflib refuses is passed over before the plain decoder runs on it, so the
        // comparison covers only files giflib reads in full.
        if (!giflib.ok) continue;
        const DecodedGif plain = ReadWithPlainDecoder(path);
        SCOPED_TRACE(path);
        ASSERT_TRUE(plain.ok);
        EXPECT_EQ(plain.screenWidth, giflib.screenWidth);
        EXPECT_EQ(plain.screenHeight, giflib.screenHeight);
        EXPECT_EQ(plain.globalTable, giflib.globalTable);
        EXPECT_EQ(plain.loopCount, giflib.loopCount);
        // The loop below takes its bound from plain.frames but also indexes giflib.frames, so
        // unequal counts must end the test here rather than read past the shorter list.
        ASSERT_EQ(plain.frames.size(), giflib.frames.size());
        for (size_t i = 0; i < plain.frames.size(); ++i) {
            const DecodedFrame& p = plain.frames[i];
            const DecodedFrame& g = giflib.frames[i];
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_EQ(std::tie(p.left, p.top, p.width, p.height, p.interlaced),
                      std::tie(g.left, g.top, g.width, g.height, g.interlaced));
            EXPECT_EQ(p.localTable, g.localTable);
            EXPECT_EQ(p.indices, g.indices);
            EXPECT_EQ(std::tie(p.hasControl, p.delay, p.transparentIndex, p.disposal),
                      std::tie(g.hasControl, g.delay, g.transparentIndex, g.disposal));
        }
        ++compared;
    }
    // Without this floor the test would pass with nothing compared: were the directory to hold no
    // .gif files, or giflib to refuse them all, the loop would skip everything and no expectation
    // would run. At least 51 files must get through.
    EXPECT_GT(compared, 50);
}

}  // namespace
}  // namespace quorlan::testing
