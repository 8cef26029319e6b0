// Reading speed: every frame of each corpus GIF, and of generated animations
// of many frames, read through the exports as a host reads them (file header,
// then each frame's header and pixels), against giflib's DGifSlurp on the same
// file in the same run. Prints megapixels per second, microseconds per read of
// the whole file and the ratio of our speed to giflib's (above 1: faster),
// then the median ratio of each group of files and how the time of the
// animations with local palettes grows with their frame count (4x the
// frames should take about 4x the time), and the floor under every export
// call: one open, identity query, read and close of the smallest corpus file
// through the system's own calls. An argument limits the run to the files
// whose names contain it.
#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "api/Quorlan.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each side reads in turns of at least kSecondsPerTurn; the turns of the two
// sides alternate, so a change in the machine's load falls on both, and the
// median turn of each side counts.
constexpr double kSecondsPerTurn = 0.02;
constexpr int kTurns = 9;
constexpr uintmax_t kSmallFileBytes = 2048;

// Sums the bytes into a local, which the compiler keeps in a register.
uint64_t Sum(const uint8_t* bytes, size_t count) {
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum += bytes[i];
    return sum;
}

// A host picture that reads every byte holding pixels of every row it is
// given, as giflib's side reads every pixel it decoded.
class TouchingSink : public ImageSink {
public:
    int32_t QUORLAN_HOSTCALL SetSize(int32_t, int32_t, int32_t width, int32_t height) override {
        pixelBytes_ = (static_cast<size_t>(width) * bitsPerPixel_ + 7) / 8;
        pixels += static_cast<double>(width) * height;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL SetType(int32_t, int32_t, int32_t type) override {
        bitsPerPixel_ = type == kImageTwoColours ? 1 : type == kImageSixteenColours ? 4 : 8;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL SetPalette(int32_t, int32_t, const uint8_t*, int32_t) override { return 1; }
    int32_t QUORLAN_HOSTCALL SetRow(int32_t, int32_t, int32_t, const uint8_t* data) override {
        checksum += Sum(data, pixelBytes_);
        return 1;
    }
    double pixels = 0;
    uint64_t checksum = 0;

private:
    size_t bitsPerPixel_ = 8;
    size_t pixelBytes_ = 0;
};

// One read of every frame; the pixels delivered, or -1 when a call failed.
double ReadWithExports(const std::string& path, uint64_t* checksum) {
    ReadWriteContext* ctx = initReadWrite();
    if (ctx == nullptr) return -1;
    int32_t width = 0, height = 0, count = 0, loop = 0;
    bool ok = ReadFileHeader(path.c_str(), &width, &height, &count, &loop, ctx) == 1;
    TouchingSink sink;
    for (int32_t i = 0; ok && i < count; ++i) {
        int32_t left = 0, top = 0, transparentIndex = 0, delay = 0;
        ok = ReadFrameHeader(path.c_str(), i, &sink, &left, &top, &transparentIndex, &delay, ctx) == 1 &&
             ReadAnimGIFframe(path.c_str(), &sink, nullptr, ctx) == 1;
    }
    endReadWrite(ctx);
    *checksum += sink.checksum;
    return ok ? sink.pixels : -1;
}

// The same with giflib, every decoded byte read; -1 when giflib rejects the file.
double ReadWithGiflib(const std::string& path, uint64_t* checksum) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return -1;
    double pixels = -1;
    if (DGifSlurp(gif) == GIF_OK) {
        pixels = 0;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            size_t count = static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
            *checksum += Sum(image.RasterBits, count);
            pixels += static_cast<double>(count);
        }
    }
    DGifCloseFile(gif, &error);
    return pixels;
}

using Read = std::function<double(uint64_t*)>;

// The pixels of one read and the median time it took; pixels -1 when a read
// failed.
struct Timing {
    double pixels = -1;
    double seconds = 0;
};

// One turn: reads until kSecondsPerTurn has passed; the seconds per read.
double Turn(const Read& read, uint64_t* checksum, double* pixels) {
    int runs = 0;
    double elapsed = 0;
    Clock::time_point start = Clock::now();
    while (elapsed < kSecondsPerTurn) {
        *pixels = read(checksum);
        if (*pixels < 0) return 0;
        ++runs;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return elapsed / runs;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void MeasureInTurns(const Read& theirs, const Read& ours, uint64_t* checksum, Timing* giflib, Timing* exports) {
    std::vector<double> theirTurns, ourTurns;
    for (int turn = 0; turn < kTurns; ++turn) {
        theirTurns.push_back(Turn(theirs, checksum, &giflib->pixels));
        if (giflib->pixels < 0) return;
        ourTurns.push_back(Turn(ours, checksum, &exports->pixels));
        if (exports->pixels < 0) return;
    }
    giflib->seconds = Median(theirTurns);
    exports->seconds = Median(ourTurns);
}

double MegapixelsPerSecond(const Timing& timing) { return timing.pixels / timing.seconds / 1e6; }

// The seconds of one cycle of the system calls every export makes at least
// once on the file it reads (open, identity, read, close), median of turns;
// -1 when a call fails.
double OpenCycleSeconds(const std::string& path) {
    uint8_t bytes[4096];
    const Read cycle = [&](uint64_t* checksum) -> double {
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) return -1;
        struct stat status;
        const bool identified = ::fstat(file, &status) == 0;
        const ssize_t got = ::pread(file, bytes, sizeof bytes, 0);
        ::close(file);
        if (!identified || got < 0) return -1;
        *checksum += Sum(bytes, static_cast<size_t>(got));
        return 1;
    };
    uint64_t checksum = 0;
    double done = 0;
    std::vector<double> turns;
    for (int turn = 0; turn < kTurns; ++turn) {
        turns.push_back(Turn(cycle, &checksum, &done));
        if (done < 0) return -1;
    }
    return Median(turns);
}

// A generated file: its frame count and size, whether each frame has a
// colour table of its own, and whether the picture is a few flat colours
// rather than a drifting pattern.
struct Animation {
    int frames;
    int width;
    int height;
    bool localPalettes;
    bool flat;
};

const Animation kAnimations[] = {{500, 200, 150, false, false}, {300, 200, 150, true, false},
                                 {500, 200, 150, true, false},  {1200, 200, 150, true, false},
                                 {2000, 200, 150, true, false}, {1, 3000, 2000, false, true}};

std::string AnimationName(const Animation& animation) {
    const std::string size = std::to_string(animation.width) + " x " + std::to_string(animation.height);
    if (animation.flat) return "generated: " + size + ", a few flat colours";
    return "generated: " + std::to_string(animation.frames) + " frames of " + size + ", " +
           (animation.localPalettes ? "local palettes" : "global palette");
}

GifPixelType PixelAt(const Animation& animation, int frame, int x, int y) {
    if (animation.flat) return static_cast<GifPixelType>((x / 700 + y / 450 * 3) % 5);
    return static_cast<GifPixelType>(((x + frame) / 4 * 16 + (y + 2 * frame) / 6 * 4 + (x * y) % 3) & 0xFF);
}

// The 256 colours of a frame's table, turned by the frame number when each
// frame has its own.
ColorMapObject* MakeColourTable(int turn) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        const int c = (i + turn) & 0xFF;
        colours[i] = {static_cast<GifByteType>(c), static_cast<GifByteType>(255 - c),
                      static_cast<GifByteType>(c * 7)};
    }
    return GifMakeMapObject(256, colours);
}

// An animation written with giflib's encoder: a looping extension, then each
// frame with a graphic control extension, on one 256-colour table or on one
// of its own; the picture drifts from frame to frame so each frame codes
// differently.
bool WriteAnimation(const std::string& path, const Animation& animation) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr) return false;
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = MakeColourTable(0);
    bool ok = map != nullptr && EGifPutScreenDesc(gif, animation.width, animation.height, 8, 0,
                                                  animation.localPalettes ? nullptr : map) == GIF_OK;
    GifByteType loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifPixelType> line(animation.width);
    for (int frame = 0; ok && frame < animation.frames; ++frame) {
        GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, 4, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ColorMapObject* local = animation.localPalettes ? MakeColourTable(frame) : nullptr;
        ok = (local != nullptr || !animation.localPalettes) &&
             EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, animation.width, animation.height, false, local) == GIF_OK;
        GifFreeMapObject(local);
        for (int y = 0; ok && y < animation.height; ++y) {
            for (int x = 0; x < animation.width; ++x) line[x] = PixelAt(animation, frame, x, y);
            ok = EGifPutLine(gif, line.data(), animation.width) == GIF_OK;
        }
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    return ok;
}


// The seconds per read of each side for the animations with local palettes,
// by frame count, for the growth figures.
struct Growth {
    int frames;
    double ours;
    double giflib;
};

void PrintGrowth(const std::vector<Growth>& times, int fewer, int more) {
    const Growth* from = nullptr;
    const Growth* to = nullptr;
    for (const Growth& g : times) {
        if (g.frames == fewer) from = &g;
        if (g.frames == more) to = &g;
    }
    if (from == nullptr || to == nullptr) return;
    std::printf("growth from %d to %d frames (local palettes): ours %.2fx the time, giflib %.2fx\n", fewer, more,
                to->ours / from->ours, to->giflib / from->giflib);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    // Each file to read, its name in the table, and the animation it is (null
    // for a corpus file).
    struct Input {
        std::string path;
        std::string name;
        const Animation* animation;
    };
    std::vector<Input> inputs;
    std::vector<std::string> corpus;
    for (const auto& entry : fs::recursive_directory_iterator(QUORLAN_CORPUS_DIR))
        if (entry.is_regular_file() && entry.path().extension() == ".gif") corpus.push_back(entry.path().string());
    std::sort(corpus.begin(), corpus.end());
    for (const std::string& path : corpus)
        inputs.push_back({path, fs::relative(path, QUORLAN_CORPUS_DIR).string(), nullptr});
    for (const Animation& animation : kAnimations) {
        const std::string name = AnimationName(animation);
        if (name.find(only) == std::string::npos) continue;
        // The process id keeps runs side by side from writing one another's files.
        const std::string path = (fs::temp_directory_path() / ("quorlan-read-benchmark-" +
                                                               std::to_string(::getpid()) + "-" +
                                                               std::to_string(animation.frames) + "-" +
                                                               std::to_string(animation.width) +
                                                               (animation.localPalettes ? "-local" : "-global") +
                                                               ".gif")).string();
        if (!WriteAnimation(path, animation)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        inputs.push_back({path, name, &animation});
    }

    uint64_t checksum = 0;
    std::vector<double> smallRatios, otherRatios;
    std::vector<Growth> growth;
    std::printf("%-60s %10s %10s %10s %10s %10s %6s\n", "file", "megapixels", "ours MP/s", "giflib", "ours us",
                "giflib", "ratio");
    for (const Input& input : inputs) {
        const std::string& path = input.path;
        const std::string& name = input.name;
        if (name.find(only) == std::string::npos) continue;
        Timing giflib, ours;
        MeasureInTurns([&](uint64_t* sum) { return ReadWithGiflib(path, sum); },
                       [&](uint64_t* sum) { return ReadWithExports(path, sum); }, &checksum, &giflib, &ours);
        if (giflib.pixels < 0) {
            std::printf("%-60s rejected by giflib\n", name.c_str());
            continue;
        }
        if (ours.pixels < 0) {
            std::printf("%-60s %10.4f %10s\n", name.c_str(), giflib.pixels / 1e6, "failed");
            continue;
        }
        const double ratio = giflib.seconds / ours.seconds;
        (fs::file_size(path) < kSmallFileBytes ? smallRatios : otherRatios).push_back(ratio);
        if (input.animation != nullptr && input.animation->localPalettes)
            growth.push_back({input.animation->frames, ours.seconds, giflib.seconds});
        std::printf("%-60s %10.4f %10.1f %10.1f %10.1f %10.1f %6.2f\n", name.c_str(), ours.pixels / 1e6,
                    MegapixelsPerSecond(ours), MegapixelsPerSecond(giflib), ours.seconds * 1e6, giflib.seconds * 1e6,
                    ratio);
    }
    for (const Input& input : inputs)
        if (input.animation != nullptr) fs::remove(input.path);
    if (!smallRatios.empty())
        std::printf("median ratio, %zu files under %ju bytes: %.2f\n", smallRatios.size(), kSmallFileBytes,
                    Median(smallRatios));
    if (!otherRatios.empty())
        std::printf("median ratio, %zu larger files: %.2f\n", otherRatios.size(), Median(otherRatios));
    PrintGrowth(growth, 300, 1200);
    PrintGrowth(growth, 500, 2000);
    if (only.empty() && !corpus.empty()) {
        const std::string smallest = *std::min_element(corpus.begin(), corpus.end(), [](const auto& a, const auto& b) {
            return fs::file_size(a) < fs::file_size(b);
        });
        std::printf("one open, identity, read and close of %s (%ju bytes) by system calls alone: %.2f us\n",
                    fs::relative(smallest, QUORLAN_CORPUS_DIR).c_str(), fs::file_size(smallest),
                    OpenCycleSeconds(smallest) * 1e6);
    }
    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(checksum));
    return 0;
}
