// LZW coding speed: the same colour indices written to a GIF file row by row
// with our encoder (StartImageData, EncodeRow, FinishImageData) and with
// giflib's EGifPutLine, for several kinds of content and picture sizes.
// Prints megapixels per second, the ratio of our speed to giflib's (above 1:
// faster) and the bytes each file holds. Each figure is the best of several
// runs, ours and giflib's taking turns.
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "gifwrite/LzwEncoder.h"
#include "platform/FileCalls.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// Compare runs until twice this time has passed, since every run times both encoders.
constexpr double kSecondsPerMeasurement = 0.5;
// Keeps a best of five for large pictures, where a few runs already use up the time.
constexpr int kMinimumRuns = 5;

// Every index must be below 1 << minCodeSize, because the colour tables written for both files
// have just that many entries.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t minCodeSize = 8;
    Bytes indices;  // rows from the top
};

// Calls pixel once for each position, left to right and then down. The painters that keep state
// between calls, such as a random generator or a run counter, rely on this order to give the same
// picture every time.
Picture Paint(int32_t width, int32_t height, int32_t minCodeSize, const std::function<uint8_t(int32_t, int32_t)>& pixel) {
    Picture picture{width, height, minCodeSize, Bytes(static_cast<size_t>(width) * height)};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) picture.indices[static_cast<size_t>(y) * width + x] = pixel(x, y);
    return picture;
}

Picture RandomIndices(int32_t width, int32_t height, int32_t minCodeSize) {
    // The fixed seed makes the content identical from one execution to the next, so figures can be
    // compared.
    std::mt19937 random(12345u);
    // Keeps the low minCodeSize bits: a size of 2 gives mask 3 and indices 0 to 3.
    const uint32_t mask = (1u << minCodeSize) - 1;
    return Paint(width, height, minCodeSize, [&](int32_t, int32_t) { return static_cast<uint8_t>(random() & mask); });
}

Picture Gradient(int32_t width, int32_t height) {
    return Paint(width, height, 8, [&](int32_t x, int32_t y) {
        // Each quotient is at most 255 because x < width and y < height, so the mean fits a byte.
        // At 640 x 480 the last pixel gives (255 + 255) / 2 = 255.
        return static_cast<uint8_t>((x * 256 / width + y * 256 / height) / 2);
    });
}

// Runs of 200 to 2000 pixels of one index, running on across rows.
Picture LongRuns(int32_t width, int32_t height, int32_t minCodeSize) {
    std::mt19937 random(777u);
    const uint32_t mask = (1u << minCodeSize) - 1;
    int32_t left = 0;
    uint8_t index = 0;
    return Paint(width, height, minCodeSize, [&](int32_t, int32_t) {
        // The test sees the value before the decrement, so the initial 0 starts a run at the first
        // pixel. The -1 left behind is overwritten at once.
        if (left-- == 0) {
            left = 200 + static_cast<int32_t>(random() % 1801);
            index = static_cast<uint8_t>(random() & mask);
        }
        return index;
    });
}

// Index 0, with a random index at about one pixel in otherEvery (none at 0).
Picture MostlyOneIndex(int32_t width, int32_t height, int32_t otherEvery) {
    std::mt19937 random(555u);
    return Paint(width, height, 8, [&](int32_t, int32_t) {
        // Testing otherEvery first avoids a remainder by zero. At 50, about 2% of the pixels take
        // the low byte of a second draw, which may itself be 0.
        return static_cast<uint8_t>(otherEvery > 0 && random() % otherEvery == 0 ? random() : 0);
    });
}

// The first frame of a GIF photograph as giflib decodes it, tiled over the picture.
bool Photograph(const std::string& path, int32_t width, int32_t height, Picture* picture) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return false;
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    if (ok) {
        // This refers to memory owned by gif, so the pixels must be copied out before
        // DGifCloseFile frees it.
        const SavedImage& image = gif->SavedImages[0];
        const int32_t w = image.ImageDesc.Width;
        const int32_t h = image.ImageDesc.Height;
        *picture = Paint(width, height, 8, [&](int32_t x, int32_t y) {
            // The remainders repeat the image in both directions: with w = 300, column 640 reads
            // column 40.
            return static_cast<uint8_t>(image.RasterBits[static_cast<size_t>(y % h) * w + x % w]);
        });
    }
    DGifCloseFile(gif, &error);
    return ok;
}

// The screen descriptor, colour table, image descriptor and minimum code size
// byte that giflib writes in front of the image data, for our file.
Bytes GifHead(const Picture& picture) {
    // GIF stores sizes as 16 bits, low byte first: 640 is 0x0280 and becomes 0x80, 0x02.
    const auto lo = [](int32_t value) { return static_cast<uint8_t>(value & 0xFF); };
    const auto hi = [](int32_t value) { return static_cast<uint8_t>(value >> 8 & 0xFF); };
    const int32_t w = picture.width, h = picture.height, bits = picture.minCodeSize;
    // 0x80 announces a global colour table and the low three bits hold its size as bits - 1: 8
    // bits give 0x87 and 256 entries, 2 bits give 0x81 and 4 entries.
    Bytes head = {'G', 'I', 'F', '8', '9', 'a', lo(w), hi(w), lo(h), hi(h), static_cast<uint8_t>(0x80 | (bits - 1)), 0, 0};
    // Three bytes per entry, all the same grey as in WriteWithGiflib, since only the indices
    // matter here.
    head.resize(head.size() + 3 * (size_t{1} << bits), 0x40);
    const Bytes descriptor = {0x2C, 0, 0, 0, 0, lo(w), hi(w), lo(h), hi(h), 0, static_cast<uint8_t>(bits)};
    head.insert(head.end(), descriptor.begin(), descriptor.end());
    return head;
}

bool WriteWithOurs(const std::string& path, const Picture& picture, const Bytes& head) {
    quorlan::HFILE file = quorlan::_lcreat(path.c_str(), 0);
    if (file == quorlan::kFileError) return false;
    // A fresh encoder is allocated in each run, so its cost is part of the measured time. Without
    // memory the pointer is null and the run fails instead of throwing.
    std::unique_ptr<quorlan::LzwEncoder> encoder(new (std::nothrow) quorlan::LzwEncoder());
    bool ok = encoder != nullptr && quorlan::_lwrite(file, head.data(), static_cast<int32_t>(head.size())) ==
                                        static_cast<int32_t>(head.size());
    if (ok) {
        quorlan::StartImageData(*encoder, file, picture.minCodeSize);
        // The first row that fails ends the loop, and FinishImageData is then skipped.
        for (int32_t y = 0; ok && y < picture.height; ++y)
            ok = quorlan::EncodeRow(*encoder, &picture.indices[static_cast<size_t>(y) * picture.width], picture.width).ok();
        ok = ok && quorlan::FinishImageData(*encoder).ok();
    }
    // Reached on failure too, so the handle is released on every path after a successful open.
    quorlan::_lclose(file);
    return ok;
}

bool WriteWithGiflib(const std::string& path, const Picture& picture) {
    int error = 0;
    // With false, giflib overwrites the file left by the previous run instead of refusing it.
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr) return false;
    // GifMakeMapObject accepts only a power of two as the number of colours.
    const int colours = 1 << picture.minCodeSize;
    std::vector<GifColorType> table(static_cast<size_t>(colours), GifColorType{0x40, 0x40, 0x40});
    ColorMapObject* map = GifMakeMapObject(colours, table.data());
    bool ok = map != nullptr &&
              EGifPutScreenDesc(gif, picture.width, picture.height, picture.minCodeSize, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr) == GIF_OK;
    for (int32_t y = 0; ok && y < picture.height; ++y) {
        // EGifPutLine takes a writable row but does not change it.
        GifPixelType* row = const_cast<GifPixelType*>(&picture.indices[static_cast<size_t>(y) * picture.width]);
        ok = EGifPutLine(gif, row, picture.width) == GIF_OK;
    }
    // Closing writes the trailer and flushes the buffered output, so it belongs to the timed work
    // and its failure fails the run.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    // EGifPutScreenDesc keeps its own copy of the map, so this one is still ours to free; null is
    // accepted.
    GifFreeMapObject(map);
    return ok;
}

// Whether giflib decodes the file back to the picture's indices.
bool DecodesBack(const std::string& path, const Picture& picture) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return false;
    // The image count is tested before SavedImages[0] is touched.
    const bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 &&
                    std::equal(picture.indices.begin(), picture.indices.end(), gif->SavedImages[0].RasterBits);
    DGifCloseFile(gif, &error);
    return ok;
}

// The starting time loses to any real measurement, and ok stays false once a run has failed.
struct Best {
    double seconds = 1e30;
    bool ok = true;
};

void Time(const std::function<bool()>& write, Best* best) {
    const Clock::time_point start = Clock::now();
    // write() stands first so that it runs even after an earlier failure; the other way round, &&
    // would skip it.
    best->ok = write() && best->ok;
    best->seconds = std::min(best->seconds, std::chrono::duration<double>(Clock::now() - start).count());
}

void Compare(const std::string& name, const Picture& picture) {
    const std::string oursPath = (fs::temp_directory_path() / "quorlan-lzw-benchmark-ours.gif").string();
    const std::string giflibPath = (fs::temp_directory_path() / "quorlan-lzw-benchmark-giflib.gif").string();
    // Built once, outside the timed calls.
    const Bytes head = GifHead(picture);
    Best ours, giflib;
    const Clock::time_point start = Clock::now();
    // Both limits must be met: if a pair of runs takes 0.1 s, about ten pairs fill the second, and
    // if it takes 2 s, five pairs still run.
    for (int run = 0; run < kMinimumRuns ||
                      std::chrono::duration<double>(Clock::now() - start).count() < 2 * kSecondsPerMeasurement;
         ++run) {
        // Taking turns spreads changes in the machine's speed over both encoders.
        Time([&] { return WriteWithOurs(oursPath, picture, head); }, &ours);
        Time([&] { return WriteWithGiflib(giflibPath, picture); }, &giflib);
    }
    const double megapixels = static_cast<double>(picture.width) * picture.height / 1e6;
    // Checks the file of the last run, after the timing has ended.
    const bool decodes = ours.ok && DecodesBack(oursPath, picture);
    // Times are inverted into speeds, so the ratio is giflib's time over ours: 0.02 s against 0.01
    // s prints 2.00.
    std::printf("%-16s %4d x %-4d %4d %10.1f %10.1f %7.2f %12ju %12ju%s\n", name.c_str(), picture.width,
                picture.height, picture.minCodeSize, megapixels / ours.seconds, megapixels / giflib.seconds,
                giflib.seconds / ours.seconds, static_cast<uintmax_t>(fs::file_size(oursPath)),
                static_cast<uintmax_t>(fs::file_size(giflibPath)),
                !decodes ? "  OURS DO NOT DECODE" : !giflib.ok ? "  GIFLIB FAILED" : "");
    // The files must remain until their sizes have been read above.
    fs::remove(oursPath);
    fs::remove(giflibPath);
}

}  // namespace

int main() {
    const std::string photoPath = std::string(QUORLAN_CORPUS_DIR) + "/wuffs/harvesters.gif";
    std::printf("%-16s %11s %4s %10s %10s %7s %12s %12s\n", "content", "size", "bits", "ours MP/s", "giflib MP/s",
                "ratio", "ours bytes", "giflib bytes");
    // About 0.3 and 8 megapixels.
    for (const auto& [width, height] : {std::pair<int32_t, int32_t>{640, 480}, {4000, 2000}}) {
        Compare("random", RandomIndices(width, height, 8));
        Compare("gradient", Gradient(width, height));
        Picture photo;
        if (Photograph(photoPath, width, height, &photo)) {
            Compare("photograph", photo);
        } else {
            std::printf("photograph: cannot decode %s\n", photoPath.c_str());
        }
        Compare("long runs", LongRuns(width, height, 8));
        Compare("mostly one index", MostlyOneIndex(width, height, 50));
        Compare("one index", MostlyOneIndex(width, height, 0));
        Compare("random", RandomIndices(width, height, 4));
        // Small code sizes start with short codes: 2 bits begin at 3-bit codes, 8 bits at 9.
        Compare("random", RandomIndices(width, height, 2));
        Compare("long runs", LongRuns(width, height, 2));
    }
    return 0;
}
