// The animation benchmark's helper.
//
//   animation_bench_tool inputs DIR
//       writes four 60-frame inputs as PNG frames: DIR/pan (a 480 x 270
//       window panning across a photograph), DIR/sprite (a small sprite
//       moving over a still photograph), DIR/screen (a 640 x 400 screen
//       recording: a window where text is typed and a cursor blinks) and
//       DIR/gradient (a 480 x 270 smooth gradient that drifts and brightens)
//   animation_bench_tool measure SOURCE_DIR DECODED_DIR
//       compares the decoded frames (RGBA, as a viewer shows them, the same
//       names) with the sources and prints the PSNR over all frames, the
//       share of still pixels (the same colour in every source frame) whose
//       decoded colour changes at some frame, and the mean SSIM
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kFrames = 60;

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // 4 bytes a pixel, rows from the top
};

bool Read(const std::string& path, Rgba& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
}

void Write(const std::string& path, const Rgba& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < picture.pixels.size(); i += 4) rgb.insert(rgb.end(), &picture.pixels[i], &picture.pixels[i + 3]);
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

Rgba Crop(const Rgba& from, int left, int top, int width, int height) {
    Rgba out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        std::memcpy(&out.pixels[static_cast<size_t>(y) * width * 4],
                    &from.pixels[(static_cast<size_t>(top + y) * from.width + left) * 4], static_cast<size_t>(width) * 4);
    }
    return out;
}

void Fill(Rgba& picture, int left, int top, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = std::max(top, 0); y < std::min(top + height, picture.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + width, picture.width); ++x) {
            uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    }
}

std::string FrameName(const std::string& dir, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "/%03d.png", i);
    return dir + name;
}

void MakeInputs(const std::string& dir) {
    Rgba photo;
    if (!Read(std::string(QUORLAN_CORPUS_DIR) + "/truecolour/harvesters.png", photo)) {
        std::fprintf(stderr, "cannot read the corpus photograph\n");
        std::exit(1);
    }
    for (const char* name : {"pan", "sprite", "screen", "gradient"}) {
        std::filesystem::create_directories(dir + "/" + name);
    }
    const Rgba still = Crop(photo, 300, 250, 480, 270);
    for (int i = 0; i < kFrames; ++i) {
        // The pan: 8 pixels right and 3 down a frame.
        Write(FrameName(dir + "/pan", i), Crop(photo, 8 * i, 3 * i, 480, 270));
        // The sprite: a 32 x 32 ball of three colours bouncing across the still picture.
        Rgba sprite = still;
        const int x = 10 + 7 * i, y = 40 + static_cast<int>(std::lround(80 * std::fabs(std::sin(i * 0.2))));
        for (int dy = 0; dy < 32; ++dy) {
            for (int dx = 0; dx < 32; ++dx) {
                const int d = (dx - 16) * (dx - 16) + (dy - 16) * (dy - 16);
                if (d < 256) Fill(sprite, x + dx, y + dy, 1, 1, d < 40 ? 255 : 230, d < 40 ? 240 : 40, 40);
            }
        }
        Write(FrameName(dir + "/sprite", i), sprite);
        // The screen: a window with a title bar, lines of "text" typed one
        // word a frame, and a cursor that blinks every 8 frames.
        Rgba screen{640, 400, std::vector<uint8_t>(640 * 400 * 4)};
        Fill(screen, 0, 0, 640, 400, 58, 110, 165);
        Fill(screen, 40, 30, 560, 340, 250, 250, 250);
        Fill(screen, 40, 30, 560, 24, 60, 60, 70);
        Fill(screen, 570, 36, 12, 12, 220, 80, 70);
        int cx = 56, cy = 70;
        for (int word = 0; word < i * 2; ++word) {
            const int letters = 2 + (word * 7) % 6;
            if (cx + letters * 9 > 580) cx = 56, cy += 18;
            for (int l = 0; l < letters; ++l) {
                const int h = 6 + ((word + l) * 5) % 5;
                Fill(screen, cx + l * 9, cy + 12 - h, 7, h, 30, 30, 30);
            }
            cx += letters * 9 + 8;
        }
        if ((i / 8) % 2 == 0) Fill(screen, cx, cy, 2, 13, 30, 30, 200);
        Write(FrameName(dir + "/screen", i), screen);
        // The gradient: red rises and blue falls from left to right, green
        // rises from top to bottom; it drifts 3 pixels left a frame and
        // brightens from 75% to 100%.
        Rgba gradient{480, 270, std::vector<uint8_t>(480 * 270 * 4)};
        const double brightness = 0.75 + 0.25 * i / (kFrames - 1);
        for (int y = 0; y < 270; ++y) {
            for (int x = 0; x < 480; ++x) {
                const double across = (x + 3.0 * i) / (480 + 3.0 * (kFrames - 1)), down = y / 269.0;
                Fill(gradient, x, y, 1, 1, static_cast<uint8_t>(std::lround(brightness * (40 + 200 * across))),
                     static_cast<uint8_t>(std::lround(brightness * (50 + 150 * down))),
                     static_cast<uint8_t>(std::lround(brightness * (230 - 180 * across))));
            }
        }
        Write(FrameName(dir + "/gradient", i), gradient);
    }
}

// One channel of a frame composited on black, as doubles.
std::vector<double> Channel(const Rgba& picture, int c) {
    std::vector<double> out(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i < out.size(); ++i) out[i] = picture.pixels[i * 4 + c] * (picture.pixels[i * 4 + 3] / 255.0);
    return out;
}

// The 11 x 11 Gaussian window (sigma 1.5) over a plane, at every position
// where it fits wholly inside: (width - 10) x (height - 10) values.
std::vector<double> Blur(const std::vector<double>& plane, int width, int height) {
    static const std::vector<double> kernel = [] {
        std::vector<double> k(11);
        double sum = 0;
        for (int i = 0; i < 11; ++i) sum += k[i] = std::exp(-(i - 5) * (i - 5) / (2 * 1.5 * 1.5));
        for (double& v : k) v /= sum;
        return k;
    }();
    const int outWidth = width - 10, outHeight = height - 10;
    std::vector<double> across(static_cast<size_t>(outWidth) * height), out(static_cast<size_t>(outWidth) * outHeight);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            double sum = 0;
            for (int k = 0; k < 11; ++k) sum += kernel[k] * plane[static_cast<size_t>(y) * width + x + k];
            across[static_cast<size_t>(y) * outWidth + x] = sum;
        }
    }
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            double sum = 0;
            for (int k = 0; k < 11; ++k) sum += kernel[k] * across[static_cast<size_t>(y + k) * outWidth + x];
            out[static_cast<size_t>(y) * outWidth + x] = sum;
        }
    }
    return out;
}

// The sum of the SSIM map (Wang et al. 2004: K1 0.01, K2 0.03, L 255) of
// two planes, and the number of its values.
std::pair<double, size_t> SsimSum(const std::vector<double>& a, const std::vector<double>& b, int width, int height) {
    std::vector<double> aa(a.size()), bb(a.size()), ab(a.size());
    for (size_t i = 0; i < a.size(); ++i) aa[i] = a[i] * a[i], bb[i] = b[i] * b[i], ab[i] = a[i] * b[i];
    const std::vector<double> meanA = Blur(a, width, height), meanB = Blur(b, width, height);
    const std::vector<double> meanAa = Blur(aa, width, height), meanBb = Blur(bb, width, height),
                              meanAb = Blur(ab, width, height);
    constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0;
    for (size_t i = 0; i < meanA.size(); ++i) {
        const double varA = meanAa[i] - meanA[i] * meanA[i], varB = meanBb[i] - meanB[i] * meanB[i],
                     covariance = meanAb[i] - meanA[i] * meanB[i];
        sum += (2 * meanA[i] * meanB[i] + c1) * (2 * covariance + c2) /
               ((meanA[i] * meanA[i] + meanB[i] * meanB[i] + c1) * (varA + varB + c2));
    }
    return {sum, meanA.size()};
}

int Measure(const std::string& sourceDir, const std::string& decodedDir) {
    std::vector<Rgba> sources, decoded;
    for (int i = 0;; ++i) {
        Rgba source, shown;
        if (!Read(FrameName(sourceDir, i), source)) break;
        if (!Read(FrameName(decodedDir, i), shown) || shown.width != source.width || shown.height != source.height) {
            std::fprintf(stderr, "decoded frame %d is missing or of another size\n", i);
            return 1;
        }
        sources.push_back(std::move(source));
        decoded.push_back(std::move(shown));
    }
    if (sources.empty()) return 1;
    if (sources[0].width < 11 || sources[0].height < 11) {
        std::fprintf(stderr, "frames smaller than 11 x 11 have no SSIM\n");
        return 1;
    }
    double squared = 0;
    size_t samples = 0;
    for (size_t f = 0; f < sources.size(); ++f) {
        for (size_t i = 0; i < sources[f].pixels.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                const double d = double(sources[f].pixels[i + c]) - decoded[f].pixels[i + c];
                squared += d * d;
            }
            samples += 3;
        }
    }
    size_t still = 0, shimmering = 0;
    for (size_t i = 0; i < sources[0].pixels.size(); i += 4) {
        bool isStill = true, changes = false;
        for (size_t f = 1; f < sources.size(); ++f) {
            isStill = isStill && std::memcmp(&sources[f].pixels[i], &sources[0].pixels[i], 3) == 0;
            changes = changes || std::memcmp(&decoded[f].pixels[i], &decoded[0].pixels[i], 4) != 0;
        }
        if (!isStill) continue;
        ++still;
        if (changes) ++shimmering;
    }
    // SSIM: red, green and blue alike, each composited on black.
    double ssim = 0;
    size_t windows = 0;
    for (size_t f = 0; f < sources.size(); ++f) {
        for (int c = 0; c < 3; ++c) {
            const auto [sum, count] = SsimSum(Channel(sources[f], c), Channel(decoded[f], c), sources[f].width,
                                              sources[f].height);
            ssim += sum;
            windows += count;
        }
    }
    const double mse = squared / static_cast<double>(samples);
    const double psnr = mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
    std::printf("%.2f %.2f %.5f\n", psnr, still == 0 ? 0.0 : 100.0 * shimmering / still, ssim / windows);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "inputs") {
        MakeInputs(argv[2]);
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "measure") return Measure(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s inputs DIR | measure SOURCE_DIR DECODED_DIR\n", argv[0]);
    return 2;
}
