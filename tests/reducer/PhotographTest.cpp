// Photographs from the corpus get a palette that shows them well.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/reducer/ReducerPipeline.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// The mean is taken over channel levels, not pixels. Both pictures must have the same size.
// Identical ones divide by zero and give infinity, which still passes a lower bound; 30 dB is a
// mean squared error of about 65, or roughly 8 levels.
double Psnr(const RgbPicture& a, const RgbPicture& b) {
    double squared = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) squared += std::pow(a.pixels[i] - b.pixels[i], 2);
    return 10 * std::log10(255.0 * 255.0 * a.pixels.size() / squared);
}

class Photograph : public ::testing::TestWithParam<const char*> {};

TEST_P(Photograph, ReducesTo256ColoursAboveAFloorOf30Db) {
    RgbPicture photo;
    ASSERT_TRUE(ReadPng(CorpusPath(std::string("truecolour/") + GetParam()), photo));
    const ReducedPicture reduced = ReduceThroughOperations(photo);
    ASSERT_EQ(reduced.palette.count, 256);
    // Psnr reads as many levels from the second picture as the first has, so the size must be
    // right before it runs.
    ASSERT_EQ(reduced.indices.size(), size_t{photo.width} * photo.height);
    EXPECT_GT(Psnr(photo, reduced.Expanded(photo.width, photo.height)), 30.0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, Photograph, ::testing::Values("harvesters.png", "hibiscus.regular.png"));

}  // namespace
}  // namespace quorlan::testing
