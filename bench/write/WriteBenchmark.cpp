// Writing 8-bit animations: 100 frames of 640 x 480 through the exported
// functions, against giflib's line-by-line writer with the same indices,
// control extensions and table. Reports megapixels per second and the bytes
// of each output.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <sys/stat.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "api/Quorlan.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 100;
constexpr size_t kFramePixels = static_cast<size_t>(kWidth) * kHeight;

enum Content { kVaried, kSmooth };

// Every frame's indices, top row first. Varied: uniform random indices, the
// worst case for the coder. Smooth: diagonal gradients that drift from frame
// to frame, with long runs like a rendered animation.
const std::vector<uint8_t>& Frames(Content content) {
    static const std::vector<uint8_t> varied = [] {
        std::vector<uint8_t> pixels(kFramePixels * kFrames);
        std::mt19937 generator(12345);
        for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(generator());
        return pixels;
    }();
    static const std::vector<uint8_t> smooth = [] {
        std::vector<uint8_t> pixels(kFramePixels * kFrames);
        for (int f = 0; f < kFrames; ++f)
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    pixels[f * kFramePixels + static_cast<size_t>(y) * kWidth + x] =
                        static_cast<uint8_t>((x / 16 + y / 12 + f) & 0xFF);
        return pixels;
    }();
    return content == kVaried ? varied : smooth;
}

std::vector<uint8_t> GreyEntries() {
    std::vector<uint8_t> entries(1024);
    for (int i = 0; i < 256; ++i) entries[4 * i] = entries[4 * i + 1] = entries[4 * i + 2] = static_cast<uint8_t>(i);
    return entries;
}

// An 8-bit host picture showing one frame of the prepared indices.
class FramePicture : public ImageSource {
public:
    const uint8_t* frame = nullptr;

    int32_t QUORLAN_HOSTCALL GetSize(int32_t, int32_t, int32_t* width, int32_t* height) override {
        *width = kWidth;
        *height = kHeight;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetType(int32_t, int32_t, int32_t* type) override {
        *type = kImage256Colours;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetPalette(int32_t, int32_t, uint8_t* entries) override {
        std::memcpy(entries, entries_.data(), entries_.size());
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetRow(int32_t, int32_t, int32_t row, uint8_t* buffer) override {
        std::memcpy(buffer, frame + static_cast<size_t>(kHeight - 1 - row) * kWidth, kWidth);
        return 1;
    }

private:
    std::vector<uint8_t> entries_ = GreyEntries();
};

std::string OutputPath(const char* name) { return std::string("/tmp/quorlan-bench-") + name + ".gif"; }

double FileBytes(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) : 0.0;
}

void Report(benchmark::State& state, const std::string& path) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames * static_cast<int64_t>(kFramePixels));
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kFrames) * kFramePixels / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = FileBytes(path);
}

void BM_QuorlanExports(benchmark::State& state) {
    const std::vector<uint8_t>& frames = Frames(static_cast<Content>(state.range(0)));
    const std::string path = OutputPath("quorlan");
    FramePicture picture;
    for (auto _ : state) {
        ReadWriteContext* ctx = initReadWrite();
        if (WriteFileHeader(path.c_str(), &picture, 0, kPaletteOptimised, nullptr, 1, ctx) != 1) {
            state.SkipWithError("WriteFileHeader failed");
        }
        for (int f = 0; f < kFrames; ++f) {
            picture.frame = frames.data() + f * kFramePixels;
            if (WriteAnimGIFframe(path.c_str(), &picture, 1, 0, 0, 4, -1, kPaletteOptimised, nullptr, nullptr, ctx) !=
                1) {
                state.SkipWithError("WriteAnimGIFframe failed");
                break;
            }
        }
        endReadWrite(ctx);
    }
    Report(state, path);
}

void BM_GiflibPutLine(benchmark::State& state) {
    const std::vector<uint8_t>& frames = Frames(static_cast<Content>(state.range(0)));
    const std::string path = OutputPath("giflib");
    const std::vector<uint8_t> entries = GreyEntries();
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) map->Colors[i] = {entries[4 * i], entries[4 * i + 1], entries[4 * i + 2]};
    for (auto _ : state) {
        int error = 0;
        GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
        EGifSetGifVersion(gif, true);
        EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
        const unsigned char loop[3] = {1, 0, 0};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
        for (int f = 0; f < kFrames; ++f) {
            GraphicsControlBlock control{DISPOSE_PREVIOUS, false, 4, NO_TRANSPARENT_COLOR};
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
            EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
            const uint8_t* frame = frames.data() + f * kFramePixels;
            for (int y = 0; y < kHeight; ++y) {
                if (EGifPutLine(gif, const_cast<GifPixelType*>(frame + static_cast<size_t>(y) * kWidth), kWidth) !=
                    GIF_OK) {
                    state.SkipWithError("EGifPutLine failed");
                    break;
                }
            }
        }
        EGifCloseFile(gif, &error);
    }
    GifFreeMapObject(map);
    Report(state, path);
}

BENCHMARK(BM_QuorlanExports)->ArgName("smooth")->Arg(kVaried)->Arg(kSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GiflibPutLine)->ArgName("smooth")->Arg(kVaried)->Arg(kSmooth)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
