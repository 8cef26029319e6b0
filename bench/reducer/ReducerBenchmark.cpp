// Compares the colour reducer with pngquant (libimagequant) and ImageMagick
// on the true-colour photographs of the corpus and on synthetic pictures,
// without dithering: RGB PSNR, mean CIEDE2000 and milliseconds per megapixel.
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/reducer/ColourDifference.h"
#include "tests/reducer/ReducerPipeline.h"
#include "tests/reducer/RgbPicture.h"

namespace {

using quorlan::bench::Compare;
using quorlan::bench::PictureDifference;
using quorlan::testing::ReadPng;
using quorlan::testing::RgbPicture;
using Clock = std::chrono::steady_clock;

constexpr int kExternalRuns = 5;
constexpr double kOwnMinimumSeconds = 0.5;

// What one method did on one picture. While ran is false the other fields mean nothing: PrintRow
// shows dashes and main leaves the result out of the means.
struct Measurement {
    bool ran = false;
    PictureDifference difference = {};
    double msPerMegapixel = 0;
};

// A picture held both in memory and as a file. An exact result has infinite PSNR, which would make
// a whole mean infinite, so a picture with few enough colours to be reproduced exactly stays out
// through inMean.
struct Picture {
    std::string name;
    std::string path;  // a PNG file of it, for the external tools
    RgbPicture pixels;
    bool inMean;  // counted in the mean rows
};

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The product is formed in double, so large dimensions can't wrap.
double Megapixels(const RgbPicture& picture) { return static_cast<double>(picture.width) * picture.height / 1e6; }

// Times the reduction alone, on pixels already in memory; expanding and comparing happen after the
// clock is read. The fastest run counts, as it is the one least disturbed by other load.
Measurement MeasureOwn(const RgbPicture& picture) {
    Measurement result;
    double best = 1e30;
    double total = 0;
    // At least three runs, then more until half a second has been spent: a 10 ms reduction runs
    // about 50 times, a one-second reduction three times.
    for (int run = 0; run < 3 || total < kOwnMinimumSeconds; ++run) {
        const Clock::time_point start = Clock::now();
        const quorlan::testing::ReducedPicture reduced = quorlan::testing::ReduceThroughOperations(picture);
        const double seconds = Seconds(start);
        total += seconds;
        best = std::min(best, seconds);
        if (run == 0) result.difference = Compare(picture, reduced.Expanded(picture.width, picture.height));
    }
    result.ran = true;
    result.msPerMegapixel = best * 1000 / Megapixels(picture);
    return result;
}

// Times a whole shell command, so process start and the tool's PNG reading and writing are in the
// figure, unlike in MeasureOwn. The command must write its result to output.
Measurement MeasureCommand(const RgbPicture& picture, const std::string& command, const std::string& output) {
    Measurement result;
    double best = 1e30;
    for (int run = 0; run < kExternalRuns; ++run) {
        // Without this, a file left by an earlier run could be taken for the result of a command
        // that wrote nothing.
        std::remove(output.c_str());
        const Clock::time_point start = Clock::now();
        // A tool that isn't installed also ends here, on its first run, with ran still false.
        if (std::system(command.c_str()) != 0) return result;
        best = std::min(best, Seconds(start));
    }
    RgbPicture reduced;
    // The size must be checked before Compare, which indexes the reduced pixels by the original's
    // dimensions.
    if (!ReadPng(output, reduced) || reduced.width != picture.width || reduced.height != picture.height) return result;
    result.ran = true;
    result.difference = Compare(picture, reduced);
    result.msPerMegapixel = best * 1000 / Megapixels(picture);
    return result;
}

// A picture whose pixel (x, y) has the red, green and blue that colourAt gives.
template <typename ColourAt>
RgbPicture Painted(uint32_t width, uint32_t height, ColourAt colourAt) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    // Rows go from the top, three bytes a pixel without padding, which is the layout Compare
    // walks.
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const std::array<uint8_t, 3> colour = colourAt(x, y);
            picture.pixels.insert(picture.pixels.end(), colour.begin(), colour.end());
        }
    }
    return picture;
}

// The level must round to 0..255, or the cast would wrap it.
uint8_t Rounded(double level) { return static_cast<uint8_t>(std::lround(level)); }

RgbPicture SmoothGradient() {
    return Painted(640, 480, [](uint32_t x, uint32_t y) {
        const double u = x / 639.0, v = y / 479.0;
        // Dividing by 639 and 479 lets red and green reach exactly 0 and 255 at the edges. Blue
        // swings around 127.5 and stays in range: at the bottom right corner sin(6) is about
        // -0.28, giving 92.
        return std::array<uint8_t, 3>{Rounded(255 * u), Rounded(255 * v), Rounded(127.5 + 127.5 * std::sin(3 * (u + v)))};
    });
}

// 200 colours that differ by 1 in green, in vertical stripes of 3 pixels.
RgbPicture CloseColours() {
    return Painted(600, 200, [](uint32_t x, uint32_t) {
        // x / 3 runs from 0 to 199, so green runs from 20 to 219 and fits a byte.
        return std::array<uint8_t, 3>{90, static_cast<uint8_t>(20 + x / 3), 160};
    });
}

void PrintRow(const std::string& picture, const std::string& method, const Measurement& m) {
    if (!m.ran) {
        std::printf("%-22s %-12s %8s %10s %10s\n", picture.c_str(), method.c_str(), "-", "-", "-");
        return;
    }
    char psnr[32];
    // The PSNR is made into text first so that "exact" and a number can share one column.
    if (std::isinf(m.difference.psnr)) std::snprintf(psnr, sizeof psnr, "exact");
    else std::snprintf(psnr, sizeof psnr, "%.2f", m.difference.psnr);
    std::printf("%-22s %-12s %8s %10.3f %10.1f\n", picture.c_str(), method.c_str(), psnr, m.difference.meanDeltaE,
                m.msPerMegapixel);
}

}  // namespace

int main() {
    // mkdtemp writes the final name over the X's, so this must be a writable array; folder points
    // into it.
    char folderPattern[] = "/tmp/reducer-bench-XXXXXX";
    const char* folder = mkdtemp(folderPattern);
    if (folder == nullptr) return 1;
    const std::string temp = folder;

    std::vector<Picture> pictures;
    for (const char* name : {"harvesters", "hibiscus.regular", "bricks-color", "hat"}) {
        Picture picture = {name, std::string(QUORLAN_CORPUS_DIR) + "/truecolour/" + name + ".png", {}, true};
        if (!ReadPng(picture.path, picture.pixels)) {
            std::fprintf(stderr, "cannot read %s\n", picture.path.c_str());
            return 1;
        }
        pictures.push_back(picture);
    }
    pictures.push_back({"smooth-gradient", temp + "/smooth-gradient.png", SmoothGradient(), true});
    pictures.push_back({"close-200-colours", temp + "/close-200-colours.png", CloseColours(), false});
    for (const Picture& picture : pictures) {
        // Only paths that begin with the temporary folder are written. The corpus pictures already
        // exist as files and must not be overwritten.
        if (picture.path.rfind(temp, 0) == 0 && !quorlan::testing::WritePng(picture.path, picture.pixels)) return 1;
    }

    // When the program is absent, results[2] keeps its default and prints as dashes.
    const bool haveImageMagick = access("/usr/bin/convert", X_OK) == 0;
    const char* methods[] = {"reducer", "pngquant", "imagemagick"};
    // One row for each method, with columns for PSNR, CIEDE2000 and time. Each method has its own
    // count, since one may fail on a picture where another succeeds.
    double sums[3][3] = {};
    int counted[3] = {};
    std::printf("%-22s %-12s %8s %10s %10s\n", "picture", "method", "PSNR dB", "CIEDE2000", "ms/MP");
    for (const Picture& picture : pictures) {
        // These paths go between single quotes in shell commands, so a picture's name must not
        // contain one.
        const std::string quantised = temp + "/" + picture.name + "-pngquant.png";
        const std::string magick = temp + "/" + picture.name + "-imagemagick.png";
        Measurement results[3];
        results[0] = MeasureOwn(picture.pixels);
        // Asks for at most 256 colours with dithering off, as the ImageMagick command below does,
        // so the methods are compared on palette choice.
        results[1] = MeasureCommand(picture.pixels,
                                    "pngquant --nofs --speed 1 256 --force --output '" + quantised + "' '" +
                                        picture.path + "'",
                                    quantised);
        if (haveImageMagick) {
            results[2] = MeasureCommand(
                picture.pixels, "/usr/bin/convert '" + picture.path + "' -dither None -colors 256 '" + magick + "'",
                magick);
        }
        for (int m = 0; m < 3; ++m) {
            PrintRow(picture.name, methods[m], results[m]);
            if (!picture.inMean || !results[m].ran) continue;
            sums[m][0] += results[m].difference.psnr;
            sums[m][1] += results[m].difference.meanDeltaE;
            sums[m][2] += results[m].msPerMegapixel;
            ++counted[m];
        }
    }
    for (int m = 0; m < 3; ++m) {
        if (counted[m] == 0) continue;
        Measurement mean;
        mean.ran = true;
        // A mean of the per-picture figures, so each picture weighs the same whatever its size,
        // and the PSNR is averaged in dB.
        mean.difference = {sums[m][0] / counted[m], sums[m][1] / counted[m]};
        mean.msPerMegapixel = sums[m][2] / counted[m];
        PrintRow("mean (5 pictures)", methods[m], mean);
    }
    // The generated pictures and the tools' results are all in this folder, so one removal clears
    // them.
    std::system(("rm -rf '" + temp + "'").c_str());
    return 0;
}
