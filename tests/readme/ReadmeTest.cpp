// The README's library example: it is quoted exactly, and it reads a corpus
// GIF as giflib does.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Copied byte for byte, so the comparison below also covers line endings and trailing newlines.
std::string Text(const std::string& path) {
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The command's standard output, or an empty string when the pipe cannot be opened. Callers judge
// the run by this text, as the exit status is not returned.
std::string OutputOf(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    // Appending exactly n bytes keeps a short last block and embedded zero bytes intact; a read of
    // 0 ends the loop.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(ReadmeTest, QuotesTheExampleExactly) {
    const std::string readme = Text(QUORLAN_README);
    const std::string example = Text(QUORLAN_README_EXAMPLE);
    ASSERT_FALSE(example.empty());
    // The fences are part of the searched text, so a match means the block holds the whole example
    // and nothing more.
    EXPECT_NE(readme.find("```cpp\n" + example + "```\n"), std::string::npos)
        << "README.md must quote tests/readme/FirstFrame.cpp in a cpp block, unchanged";
}

TEST(ReadmeTest, ExampleReadsTheFirstFrameAsGiflibDoes) {
    const std::string gif = CorpusPath("wuffs/muybridge.gif");
    int error = 0;
    GifFileType* decoded = DGifOpenFileName(gif.c_str(), &error);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(DGifSlurp(decoded), GIF_OK);
    const SavedImage& first = decoded->SavedImages[0];
    // A frame's own colour map takes precedence over the screen's.
    const ColorMapObject* map = first.ImageDesc.ColorMap ? first.ImageDesc.ColorMap : decoded->SColorMap;
    const int index = first.RasterBits[0];
    const GifColorType colour = map->Colors[index];
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "%d images on a %d x %d screen\n"
                  "frame 0: %d x %d at (%d, %d), %d colours, ",
                  decoded->ImageCount, decoded->SWidth, decoded->SHeight, first.ImageDesc.Width,
                  first.ImageDesc.Height, first.ImageDesc.Left, first.ImageDesc.Top, map->ColorCount);
    const std::string topLeft = "top-left pixel: index " + std::to_string(index) + ", colour " +
                                std::to_string(colour.Red) + " " + std::to_string(colour.Green) + " " +
                                std::to_string(colour.Blue) + "\n";
    // Both expected strings are complete by now: closing frees the images and the colour map that
    // first and map refer to.
    DGifCloseFile(decoded, &error);

    // popen hands the command to a shell, and the quotes keep the path one argument.
    const std::string out = OutputOf(std::string(QUORLAN_README_BINARY) + " '" + gif + "'");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(out.rfind(expected, 0), 0u) << out;
    EXPECT_NE(out.find(topLeft), std::string::npos) << out;
}

}  // namespace
}  // namespace quorlan::testing
