// Reading speed: every frame of each corpus GIF, and of generated animations
// of many frames, read through the exports as a host reads them (file header,
// then each frame's header and pixels), against giflib's DGifSlurp and Wuffs'
// GIF decoder on the same file in the same run; each side opens and reads the
// file itself on every read. Prints megapixels per second and microseconds
// per read of the whole file for each side, and the ratio of our speed to
// each peer's (above 1: ours faster); then the median ratios over all files
// and over the small and the larger ones, the file where we trail Wuffs
// most, the files where we trail giflib, how each side's time for the
// animations with local palettes grows with their frame count (4x the frames
// should take about 4x the time), and the floor under every export call: one
// open, identity query, read and close of the smallest corpus file through
// the system's own calls. An argument limits the run to the files whose names
// contain it.
#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "bench/support/CorpusGifs.h"
#include "bench/support/TurnTiming.h"
#include "wuffs-v0.4.c"

namespace {

namespace fs = std::filesystem;
using namespace quorlan::bench;

// Each side reads in turns of at least kSecondsPerTurn; the turns of the
// sides rotate, each round starting with the next side, so a change in the
// machine's load falls on all of them, and the median turn of each side
// counts.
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

// The whole file in memory, read through the system's calls as Wuffs' own
// tools read their input; false when it cannot be read.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* bytes) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    struct stat status;
    bool ok = ::fstat(file, &status) == 0;
    if (ok) bytes->resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (ok && done < bytes->size()) {
        const ssize_t got = ::read(file, bytes->data() + done, bytes->size() - done);
        ok = got > 0;
        if (ok) done += static_cast<size_t>(got);
    }
    ::close(file);
    return ok;
}

// The same with Wuffs: every frame decoded as indices into a picture of the
// image's size, and the bytes of each frame's rectangle read; -1 when Wuffs
// rejects the file.
double ReadWithWuffs(const std::string& path, uint64_t* checksum) {
    std::vector<uint8_t> file;
    if (!ReadWhole(path, &file)) return -1;
    const auto decoder = wuffs_gif__decoder::alloc();
    if (!decoder) return -1;
    wuffs_base__io_buffer source = wuffs_base__ptr_u8__reader(file.data(), file.size(), true);
    wuffs_base__image_config image;
    if (!decoder->decode_image_config(&image, &source).is_ok()) return -1;
    const uint32_t width = image.pixcfg.width();
    const uint32_t height = image.pixcfg.height();
    wuffs_base__pixel_config layout;
    layout.set(WUFFS_BASE__PIXEL_FORMAT__INDEXED__BGRA_BINARY, WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, width, height);
    const size_t bytes = WUFFS_BASE__PIXEL_FORMAT__INDEXED__PALETTE_BYTE_LENGTH + static_cast<size_t>(width) * height;
    const std::unique_ptr<uint8_t, decltype(&std::free)> memory(static_cast<uint8_t*>(std::calloc(bytes, 1)),
                                                                &std::free);
    const uint64_t workBytes = decoder->workbuf_len().max_incl;
    const std::unique_ptr<uint8_t, decltype(&std::free)> work(
        static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(workBytes, 1))), &std::free);
    wuffs_base__pixel_buffer picture;
    if (!memory || !work || !picture.set_from_slice(&layout, wuffs_base__make_slice_u8(memory.get(), bytes)).is_ok())
        return -1;
    const wuffs_base__table_u8 plane = picture.plane(0);
    double pixels = 0;
    for (;;) {
        wuffs_base__frame_config frame;
        const wuffs_base__status status = decoder->decode_frame_config(&frame, &source);
        if (status.repr == wuffs_base__note__end_of_data) break;
        if (!status.is_ok() ||
            !decoder->decode_frame(&picture, &source, WUFFS_BASE__PIXEL_BLEND__SRC,
                                   wuffs_base__make_slice_u8(work.get(), static_cast<size_t>(workBytes)), nullptr)
                 .is_ok())
            return -1;
        const wuffs_base__rect_ie_u32 bounds = frame.bounds();
        for (uint32_t y = bounds.min_incl_y; y < bounds.max_excl_y; ++y)
            *checksum += Sum(plane.ptr + y * plane.stride + bounds.min_incl_x, bounds.width());
        pixels += static_cast<double>(bounds.width()) * bounds.height();
    }
    return pixels;
}

using Read = std::function<double(uint64_t*)>;

// The sides that read each file, in the order of their columns.
enum Side { kOurs, kGiflib, kWuffs, kSides };
const char* const kSideNames[kSides] = {"ours", "giflib", "Wuffs"};

// The pixels of one read and the median time it took; pixels -1 when a read
// failed.
struct Timing {
    double pixels = -1;
    double seconds = 0;
};

// One turn: reads until kSecondsPerTurn has passed; the seconds per read,
// -1 when a read failed.
double Turn(const Read& read, uint64_t* checksum, double* pixels) {
    return SecondsPerRun(kSecondsPerTurn, [&] { return (*pixels = read(checksum)) >= 0; });
}

// Every side's median turn; a side whose read fails takes no more turns and
// keeps pixels -1.
void MeasureInTurns(const Read (&reads)[kSides], uint64_t* checksum, Timing (&timings)[kSides]) {
    std::vector<double> turns[kSides];
    bool failed[kSides] = {};
    for (int round = 0; round < kTurns; ++round) {
        for (int step = 0; step < kSides; ++step) {
            const int side = (round + step) % kSides;
            if (failed[side]) continue;
            const double seconds = Turn(reads[side], checksum, &timings[side].pixels);
            failed[side] = timings[side].pixels < 0;
            if (!failed[side]) turns[side].push_back(seconds);
        }
    }
    for (int side = 0; side < kSides; ++side)
        if (!failed[side]) timings[side].seconds = Median(turns[side]);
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
                                 {2000, 200, 150, true, false}, {1, 3000, 2000, false, true},
                                 {1, 1, 65535, false, false}};

std::string AnimationName(const Animation& animation) {
    const std::string size = std::to_string(animation.width) + " x " + std::to_string(animation.height);
    if (animation.flat) return "generated: " + size + ", a few flat colours";
    if (animation.frames == 1) return "generated: one frame of " + size;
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
    Timing sides[kSides];
};

void PrintGrowth(const std::vector<Growth>& times, int fewer, int more) {
    const Growth* from = nullptr;
    const Growth* to = nullptr;
    for (const Growth& g : times) {
        if (g.frames == fewer) from = &g;
        if (g.frames == more) to = &g;
    }
    if (from == nullptr || to == nullptr) return;
    std::printf("growth from %d to %d frames (local palettes), times the time:", fewer, more);
    for (int side = 0; side < kSides; ++side) {
        if (from->sides[side].pixels < 0 || to->sides[side].pixels < 0) continue;
        std::printf(" %s %.2fx", kSideNames[side], to->sides[side].seconds / from->sides[side].seconds);
    }
    std::printf("\n");
}

// The ratios of our speed to one peer's, each with its file, and the median
// of those of small and of larger files.
struct Ratios {
    std::vector<std::pair<double, std::string>> all, small, larger;
    void Add(double ratio, const std::string& name, bool isSmall) {
        all.push_back({ratio, name});
        (isSmall ? small : larger).push_back({ratio, name});
    }
};

double MedianRatio(const std::vector<std::pair<double, std::string>>& ratios) {
    std::vector<double> values;
    for (const auto& r : ratios) values.push_back(r.first);
    return Median(values);
}

void PrintMedians(const Ratios& ratios, const char* peer) {
    const std::string small = "files under " + std::to_string(kSmallFileBytes) + " bytes";
    for (const auto& [group, list] : {std::pair<std::string, const std::vector<std::pair<double, std::string>>*>{
                                          "files", &ratios.all},
                                      {small, &ratios.small},
                                      {"larger files", &ratios.larger}}) {
        if (list->empty()) continue;
        std::printf("median ours/%s, %zu %s: %.2f\n", peer, list->size(), group.c_str(), MedianRatio(*list));
    }
}

// A speed in megapixels per second, or what the side made of the file.
std::string SpeedColumn(const Timing& timing, const char* failure) {
    if (timing.pixels < 0) return failure;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", MegapixelsPerSecond(timing));
    return text;
}

std::string MicrosecondsColumn(const Timing& timing) {
    if (timing.pixels < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", timing.seconds * 1e6);
    return text;
}

std::string RatioColumn(const Timing& ours, const Timing& peer) {
    if (ours.pixels < 0 || peer.pixels < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", peer.seconds / ours.seconds);
    return text;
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
    const std::vector<std::string> corpus = GifsBelow(QUORLAN_CORPUS_DIR);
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
    Ratios versusGiflib, versusWuffs;
    std::vector<Growth> growth;
    std::vector<std::string> pixelMismatches;
    std::printf("%-60s %10s %10s %10s %10s %10s %10s %10s %11s %10s\n", "file", "megapixels", "ours MP/s",
                "giflib", "Wuffs", "ours us", "giflib", "Wuffs", "ours/giflib", "ours/Wuffs");
    for (const Input& input : inputs) {
        const std::string& path = input.path;
        const std::string& name = input.name;
        if (name.find(only) == std::string::npos) continue;
        Timing timings[kSides];
        const Read reads[kSides] = {[&](uint64_t* sum) { return ReadWithExports(path, sum); },
                                    [&](uint64_t* sum) { return ReadWithGiflib(path, sum); },
                                    [&](uint64_t* sum) { return ReadWithWuffs(path, sum); }};
        MeasureInTurns(reads, &checksum, timings);
        const Timing& ours = timings[kOurs];
        const Timing& giflib = timings[kGiflib];
        const Timing& wuffs = timings[kWuffs];
        const double megapixels = (ours.pixels >= 0 ? ours : giflib.pixels >= 0 ? giflib : wuffs).pixels / 1e6;
        std::printf("%-60s %10.4f %10s %10s %10s %10s %10s %10s %11s %10s\n", name.c_str(),
                    std::max(megapixels, 0.0), SpeedColumn(ours, "failed").c_str(),
                    SpeedColumn(giflib, "rejected").c_str(), SpeedColumn(wuffs, "rejected").c_str(),
                    MicrosecondsColumn(ours).c_str(), MicrosecondsColumn(giflib).c_str(),
                    MicrosecondsColumn(wuffs).c_str(), RatioColumn(ours, giflib).c_str(),
                    RatioColumn(ours, wuffs).c_str());
        if (ours.pixels < 0) continue;
        const bool isSmall = fs::file_size(path) < kSmallFileBytes;
        if (giflib.pixels >= 0) versusGiflib.Add(giflib.seconds / ours.seconds, name, isSmall);
        if (wuffs.pixels >= 0) versusWuffs.Add(wuffs.seconds / ours.seconds, name, isSmall);
        if (wuffs.pixels >= 0 && wuffs.pixels != ours.pixels) {
            char text[200];
            std::snprintf(text, sizeof text, "%s: ours %.0f pixels, Wuffs %.0f", name.c_str(), ours.pixels,
                          wuffs.pixels);
            pixelMismatches.push_back(text);
            std::printf("  warning: ours and Wuffs delivered different numbers of pixels (%.0f, %.0f)\n",
                        ours.pixels, wuffs.pixels);
        }
        if (input.animation != nullptr && input.animation->localPalettes)
            growth.push_back({input.animation->frames, {ours, giflib, wuffs}});
    }
    for (const Input& input : inputs)
        if (input.animation != nullptr) fs::remove(input.path);

    PrintMedians(versusGiflib, "giflib");
    PrintMedians(versusWuffs, "Wuffs");
    if (!versusWuffs.all.empty()) {
        const auto lowest = *std::min_element(versusWuffs.all.begin(), versusWuffs.all.end());
        std::printf("lowest ours/Wuffs: %.2f, %s\n", lowest.first, lowest.second.c_str());
    }
    std::vector<std::pair<double, std::string>> slower;
    for (const auto& r : versusGiflib.all)
        if (r.first < 1) slower.push_back(r);
    std::printf("files slower than giflib: %zu\n", slower.size());
    for (const auto& [ratio, name] : slower) std::printf("  %s (ours/giflib %.2f)\n", name.c_str(), ratio);
    std::printf("files where ours and Wuffs delivered different numbers of pixels: %zu\n", pixelMismatches.size());
    for (const std::string& mismatch : pixelMismatches) std::printf("  %s\n", mismatch.c_str());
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
