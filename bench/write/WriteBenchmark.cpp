// Writing speed: animations written through the exported functions as a host
// writes them (a file header, then one call per frame), against giflib's
// line-by-line writer with the same indices, positions, control extensions and
// table, in the same run. Large frames: noise, a photograph, smooth gradients
// and flat areas at 1, 4 and 8 bits. Small files: every small corpus GIF that
// giflib reads, decoded and rewritten frame by frame. Prints megapixels per
// second, microseconds per file, each side's bytes and the ratio of our speed
// to giflib's (above 1: faster), then the lowest and median ratio of each
// group, the median of our time over giflib's (below 1: faster) in each
// group and over all cases, and the case slowest against giflib. An argument
// limits the run to the cases whose names contain it.
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "bench/support/CorpusGifs.h"
#include "bench/support/TurnTiming.h"

namespace {

namespace fs = std::filesystem;
using namespace quorlan::bench;

// Each side writes in turns of at least kSecondsPerTurn; the turns of the two
// sides alternate, so a change in the machine's load falls on both, and the
// median turn of each side counts.
constexpr double kSecondsPerTurn = 0.05;
constexpr int kTurns = 9;
constexpr uintmax_t kSmallFileBytes = 4096;

struct Frame {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> indices;  // top row first
};

struct Animation {
    std::string name;
    bool small = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 8;                  // 1, 4 or 8
    std::vector<uint8_t> entries;      // 256 host entries of 4 bytes
    std::vector<Frame> frames;
    double pixels = 0;
};

int32_t ImageType(int32_t bits) {
    return bits == 1 ? kImageTwoColours : bits == 4 ? kImageSixteenColours : kImage256Colours;
}

// A host row of indices in the picture's own layout: 1-bit pixels from the
// top bit down, 4-bit ones high nibble first.
std::vector<uint8_t> PackRow(const uint8_t* indices, int32_t width, int32_t bits) {
    std::vector<uint8_t> row((static_cast<size_t>(width) * 3 + 31) / 32 * 32, 0);
    for (int32_t x = 0; x < width; ++x) {
        if (bits == 1) row[x >> 3] |= static_cast<uint8_t>((indices[x] & 1) << (7 - (x & 7)));
        else if (bits == 4) row[x >> 1] |= static_cast<uint8_t>((indices[x] & 15) << ((x & 1) == 0 ? 4 : 0));
        else row[x] = indices[x];
    }
    return row;
}

// The host picture of one frame, its rows packed before timing starts; the
// file header is given frame 0's picture at the screen's size.
class FramePicture : public ImageSource {
public:
    FramePicture(const Animation& animation, const Frame& frame, int32_t width, int32_t height)
        : animation_(animation), width_(width), height_(height) {
        for (int32_t y = 0; y < frame.height; ++y)
            rows_.push_back(PackRow(frame.indices.data() + static_cast<size_t>(y) * frame.width, frame.width,
                                    animation.bits));
    }
    int32_t QUORLAN_HOSTCALL GetSize(int32_t, int32_t, int32_t* width, int32_t* height) override {
        *width = width_;
        *height = height_;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetType(int32_t, int32_t, int32_t* type) override {
        *type = ImageType(animation_.bits);
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetPalette(int32_t, int32_t, uint8_t* entries) override {
        std::memcpy(entries, animation_.entries.data(), animation_.entries.size());
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetRow(int32_t, int32_t, int32_t row, uint8_t* buffer) override {
        const std::vector<uint8_t>& packed = rows_.at(rows_.size() - 1 - static_cast<size_t>(row));
        std::memcpy(buffer, packed.data(), packed.size());
        return 1;
    }

private:
    const Animation& animation_;
    int32_t width_;
    int32_t height_;
    std::vector<std::vector<uint8_t>> rows_;
};

struct Writers {
    FramePicture header;
    std::vector<FramePicture> frames;
};

Writers MakePictures(const Animation& animation) {
    Writers writers{FramePicture(animation, Frame{}, animation.width, animation.height), {}};
    for (const Frame& frame : animation.frames) writers.frames.emplace_back(animation, frame, frame.width, frame.height);
    return writers;
}

bool WriteWithExports(const Animation& animation, Writers& pictures, const std::string& path) {
    ReadWriteContext* ctx = initReadWrite();
    if (ctx == nullptr) return false;
    bool ok = WriteFileHeader(path.c_str(), &pictures.header, 0, kPaletteOptimised, nullptr, 1, ctx) == 1;
    for (size_t i = 0; ok && i < animation.frames.size(); ++i) {
        const Frame& frame = animation.frames[i];
        ok = WriteAnimGIFframe(path.c_str(), &pictures.frames[i], 1, frame.left, frame.top, 4, -1, kPaletteOptimised,
                               nullptr, nullptr, ctx) == 1;
    }
    endReadWrite(ctx);
    return ok;
}

bool WriteWithGiflib(const Animation& animation, const std::string& path) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr) return false;
    EGifSetGifVersion(gif, true);
    const int colours = 1 << animation.bits;
    ColorMapObject* map = GifMakeMapObject(colours, nullptr);
    for (int i = 0; i < colours; ++i)
        map->Colors[i] = {animation.entries[4 * i], animation.entries[4 * i + 1], animation.entries[4 * i + 2]};
    bool ok = EGifPutScreenDesc(gif, animation.width, animation.height, animation.bits, 0, map) == GIF_OK;
    const unsigned char loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    for (const Frame& frame : animation.frames) {
        GraphicsControlBlock control{DISPOSE_PREVIOUS, false, 4, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
             EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr) == GIF_OK;
        for (int32_t y = 0; ok && y < frame.height; ++y)
            ok = EGifPutLine(gif, const_cast<GifPixelType*>(frame.indices.data() + static_cast<size_t>(y) * frame.width),
                             frame.width) == GIF_OK;
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    return ok;
}

// The median seconds per file of each side; false when a write failed.
bool MeasureInTurns(const std::function<bool()>& theirs, const std::function<bool()>& ours, double* giflib,
                    double* exports) {
    std::vector<double> theirTurns, ourTurns;
    for (int turn = 0; turn < kTurns; ++turn) {
        theirTurns.push_back(SecondsPerRun(kSecondsPerTurn, theirs));
        ourTurns.push_back(SecondsPerRun(kSecondsPerTurn, ours));
        if (theirTurns.back() < 0 || ourTurns.back() < 0) return false;
    }
    *giflib = Median(theirTurns);
    *exports = Median(ourTurns);
    return true;
}

std::vector<uint8_t> GreyEntries(int32_t bits) {
    std::vector<uint8_t> entries(1024, 0);
    const int colours = 1 << bits;
    for (int i = 0; i < colours; ++i)
        entries[4 * i] = entries[4 * i + 1] = entries[4 * i + 2] = static_cast<uint8_t>(i * 255 / (colours - 1));
    return entries;
}

// Frames of the screen's size whose index at (x, y) of frame f is pixel(x, y,
// f), cut to the animation's bits.
Animation Generated(const std::string& name, int32_t width, int32_t height, int32_t frames, int32_t bits,
                    const std::function<uint8_t(int32_t, int32_t, int32_t)>& pixel) {
    Animation animation{name, false, width, height, bits, GreyEntries(bits), {}, 0};
    const uint8_t mask = static_cast<uint8_t>((1 << bits) - 1);
    for (int32_t f = 0; f < frames; ++f) {
        Frame frame{0, 0, width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                frame.indices[static_cast<size_t>(y) * width + x] = pixel(x, y, f) & mask;
        animation.frames.push_back(std::move(frame));
        animation.pixels += static_cast<double>(width) * height;
    }
    return animation;
}

bool Decoded(const std::string& path, Animation* animation);

// The large cases. The photograph is the first frame of harvesters.gif, its
// indices shifted down to the fewer bits: the top bits of an index into its
// table, so neighbouring pixels stay alike. Only the cases whose names
// contain `only` are made.
std::vector<Animation> LargeCases(const std::string& only) {
    Animation harvesters;
    const bool havePhoto = Decoded(std::string(QUORLAN_CORPUS_DIR) + "/wuffs/harvesters.gif", &harvesters);
    const Frame photo = havePhoto ? harvesters.frames.front() : Frame{};
    std::vector<Animation> cases;
    const auto add = [&](const std::string& name, int32_t width, int32_t height, int32_t frames, int32_t bits,
                         const std::function<uint8_t(int32_t, int32_t, int32_t)>& pixel) {
        if (name.find(only) != std::string::npos) cases.push_back(Generated(name, width, height, frames, bits, pixel));
    };
    for (int32_t bits : {1, 4, 8}) {
        const std::string b = std::to_string(bits) + "-bit";
        std::mt19937 generator(12345);
        add("noise, 10 x 640 x 480, " + b, 640, 480, 10, bits,
                                  [&](int32_t, int32_t, int32_t) { return static_cast<uint8_t>(generator()); });
        if (havePhoto) {
            add("photograph, 3 x " + std::to_string(photo.width) + " x " +
                                          std::to_string(photo.height) + ", " + b,
                                      photo.width, photo.height, 3, bits, [&](int32_t x, int32_t y, int32_t) {
                                          return static_cast<uint8_t>(
                                              photo.indices[static_cast<size_t>(y) * photo.width + x] >> (8 - bits));
                                      });
        }
        add("smooth, 10 x 640 x 480, " + b, 640, 480, 10, bits,
                                  [&](int32_t x, int32_t y, int32_t f) {
                                      return static_cast<uint8_t>(x / 16 + y / 12 + f);
                                  });
        add("flat, 10 x 640 x 480, " + b, 640, 480, 10, bits,
                                  [](int32_t x, int32_t y, int32_t f) {
                                      return static_cast<uint8_t>(x < 320 ? f : y < 240 ? 1 + f : 3);
                                  });
        add("smooth, 250 x 200 x 150, " + b, 200, 150, 250, bits,
                                  [](int32_t x, int32_t y, int32_t f) {
                                      return static_cast<uint8_t>((x + f) / 4 * 16 + (y + 2 * f) / 6 * 4 + (x * y) % 3);
                                  });
    }
    return cases;
}

// The smallest of 1, 4 and 8 bits that holds every index of the frames.
int32_t BitsFor(const std::vector<Frame>& frames) {
    uint8_t highest = 0;
    for (const Frame& frame : frames)
        for (uint8_t index : frame.indices) highest = std::max(highest, index);
    return highest < 2 ? 1 : highest < 16 ? 4 : 8;
}

// A small corpus GIF as giflib decodes it: each frame's indices at its place,
// on the global table (or the first frame's own). False for a file giflib
// rejects or one with a frame outside the screen, which the writer refuses.
bool Decoded(const std::string& path, Animation* animation) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return false;
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    for (int i = 0; ok && i < gif->ImageCount; ++i) {
        const GifImageDesc& desc = gif->SavedImages[i].ImageDesc;
        ok = desc.Width > 0 && desc.Height > 0 && desc.Left + desc.Width <= gif->SWidth &&
             desc.Top + desc.Height <= gif->SHeight;
        if (!ok) break;
        Frame frame{desc.Left, desc.Top, desc.Width, desc.Height, {}};
        const size_t count = static_cast<size_t>(desc.Width) * desc.Height;
        frame.indices.assign(gif->SavedImages[i].RasterBits, gif->SavedImages[i].RasterBits + count);
        animation->frames.push_back(std::move(frame));
        animation->pixels += static_cast<double>(count);
    }
    const ColorMapObject* map = gif->SColorMap != nullptr ? gif->SColorMap : ok ? gif->SavedImages[0].ImageDesc.ColorMap : nullptr;
    if (ok) {
        animation->width = gif->SWidth;
        animation->height = gif->SHeight;
        animation->bits = BitsFor(animation->frames);
        animation->entries.assign(1024, 0);
        for (int i = 0; map != nullptr && i < map->ColorCount && i < 256; ++i) {
            animation->entries[4 * i] = map->Colors[i].Red;
            animation->entries[4 * i + 1] = map->Colors[i].Green;
            animation->entries[4 * i + 2] = map->Colors[i].Blue;
        }
    }
    DGifCloseFile(gif, &error);
    return ok;
}

std::vector<Animation> SmallCases() {
    std::vector<Animation> cases;
    for (const std::string& path : GifsBelow(QUORLAN_CORPUS_DIR)) {
        if (fs::file_size(path) >= kSmallFileBytes) continue;
        Animation animation;
        animation.small = true;
        if (!Decoded(path, &animation)) continue;
        animation.name = fs::relative(path, QUORLAN_CORPUS_DIR).string() + ", " + std::to_string(animation.bits) + "-bit";
        cases.push_back(std::move(animation));
    }
    return cases;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    std::vector<Animation> cases = LargeCases(only);
    for (Animation& animation : SmallCases()) cases.push_back(std::move(animation));
    // In memory where the system has it: ext4 writes a file that was emptied
    // and rewritten out to the disk when it is closed, which would time the
    // disk rather than the writers.
    const fs::path folder = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // Named for the process, so that benchmarks run side by side do not
    // write each other's files.
    const std::string stem = "quorlan-write-benchmark-" + std::to_string(getpid());
    const std::string ourPath = (folder / (stem + "-ours.gif")).string();
    const std::string theirPath = (folder / (stem + "-giflib.gif")).string();

    std::vector<double> smallRatios, largeRatios;
    std::vector<std::pair<double, std::string>> timeRatios;  // ours over giflib's, with the case
    std::printf("%-58s %9s %9s %9s %10s %10s %9s %9s %6s\n", "case", "megapix", "ours MP/s", "giflib", "ours us",
                "giflib", "ours B", "giflib B", "ratio");
    for (const Animation& animation : cases) {
        if (animation.name.find(only) == std::string::npos) continue;
        Writers pictures = MakePictures(animation);
        double giflib = 0, ours = 0;
        if (!MeasureInTurns([&] { return WriteWithGiflib(animation, theirPath); },
                            [&] { return WriteWithExports(animation, pictures, ourPath); }, &giflib, &ours)) {
            std::printf("%-58s failed\n", animation.name.c_str());
            continue;
        }
        const double ratio = giflib / ours;
        (animation.small ? smallRatios : largeRatios).push_back(ratio);
        timeRatios.push_back({ours / giflib, animation.name});
        std::printf("%-58s %9.4f %9.1f %9.1f %10.1f %10.1f %9ju %9ju %6.2f\n", animation.name.c_str(),
                    animation.pixels / 1e6, animation.pixels / ours / 1e6, animation.pixels / giflib / 1e6,
                    ours * 1e6, giflib * 1e6, fs::file_size(ourPath), fs::file_size(theirPath), ratio);
    }
    fs::remove(ourPath);
    fs::remove(theirPath);
    for (const auto& [group, ratios] : {std::pair<const char*, std::vector<double>*>{"large-frame cases", &largeRatios},
                                        {"small files", &smallRatios}}) {
        if (ratios->empty()) continue;
        std::printf("%zu %s: lowest ratio %.2f, median %.2f\n", ratios->size(), group,
                    *std::min_element(ratios->begin(), ratios->end()), Median(*ratios));
    }
    if (!timeRatios.empty()) {
        for (const auto& [group, ratios] :
             {std::pair<const char*, std::vector<double>*>{"large-frame cases", &largeRatios},
              {"small files", &smallRatios}}) {
            if (ratios->empty()) continue;
            std::vector<double> times;
            for (double ratio : *ratios) times.push_back(1 / ratio);
            std::printf("median of our time over giflib's, %zu %s: %.2f\n", times.size(), group, Median(times));
        }
        std::vector<double> times;
        for (const auto& r : timeRatios) times.push_back(r.first);
        std::printf("median of our time over giflib's, all %zu cases: %.2f (lower is better; target 0.45 or less)\n",
                    times.size(), Median(times));
        const auto slowest = *std::max_element(timeRatios.begin(), timeRatios.end());
        std::printf("slowest against giflib: %s, our time over giflib's %.2f\n", slowest.second.c_str(),
                    slowest.first);
    }
    return 0;
}
