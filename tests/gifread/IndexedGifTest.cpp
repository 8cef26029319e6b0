// The reader's fixtures hold what they say: giflib, an independent decoder,
// finds in them the screen, the tables and the indices they were made from.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include "tests/gifread/IndexedGif.h"

namespace quorlan::testing {
namespace {

TEST(IndexedGif, GiflibDecodesTheIndicesItWasMadeFrom) {
    const struct {
        const char* name;
        int32_t width;
        Rows rows;
        bool interlaced;
        int32_t colourBits;
        bool localTable;
        Rows topDown;  // as giflib hands them out; empty when the rows are in sequence
    } cases[] = {
        {"1-bit table", 10, {{1, 0, 1, 1, 0, 0, 0, 1, 1, 1}}, false, 1, false, {}},
        {"2-bit local table", 3, {{1, 2, 3}, {3, 2, 1}}, false, 2, true, {}},
        // Six rows interlaced stand in the file as rows 0, 4, 2, 1, 3, 5.
        {"interlaced, 4-bit table", 2, {{0, 9}, {4, 9}, {2, 9}, {1, 9}, {3, 9}, {5, 9}}, true, 4, false,
         {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}}},
        {"8-bit table, a full code table", 70, Rows(70, Bytes(70, 0xFF)), false, 8, false, {}},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath("indexed.gif");
        WriteBytes(path, IndexedGif(c.width, c.rows, c.interlaced, c.colourBits, c.localTable));
        int error = 0;
        GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
        ASSERT_NE(gif, nullptr) << c.name;
        ASSERT_EQ(DGifSlurp(gif), GIF_OK) << c.name;
        const int height = static_cast<int>(c.rows.size());
        EXPECT_EQ(gif->SWidth, c.width) << c.name;
        EXPECT_EQ(gif->SHeight, height) << c.name;
        ASSERT_EQ(gif->ImageCount, 1) << c.name;
        const SavedImage& image = gif->SavedImages[0];
        EXPECT_EQ(image.ImageDesc.Interlace, c.interlaced) << c.name;
        ASSERT_NE(gif->SColorMap, nullptr) << c.name;
        EXPECT_EQ(gif->SColorMap->ColorCount, 1 << c.colourBits) << c.name;
        EXPECT_EQ(image.ImageDesc.ColorMap != nullptr, c.localTable) << c.name;
        Bytes expected;
        for (const Bytes& row : c.topDown.empty() ? c.rows : c.topDown)
            expected.insert(expected.end(), row.begin(), row.end());
        EXPECT_EQ(Bytes(image.RasterBits, image.RasterBits + expected.size()), expected) << c.name;
        DGifCloseFile(gif, &error);
    }
}

}  // namespace
}  // namespace quorlan::testing
