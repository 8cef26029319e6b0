#include "cli/commands/CreateCommand.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>

#include "cli/animate/AnimationBuilder.h"
#include "cli/animate/FrameRate.h"
#include "cli/animate/PaletteFile.h"
#include "cli/animate/QualityLevel.h"
#include "cli/picture/FrameFolder.h"
#include "cli/picture/FrameScale.h"
#include "cli/picture/FrameSizes.h"
#include "cli/picture/GifFrames.h"
#include "cli/picture/PictureReader.h"
#include "cli/picture/Resampler.h"
#include "cli/picture/VideoReader.h"
#include "cli/support/CliError.h"
#include "cli/support/Counting.h"
#include "cli/support/OutputGuard.h"
#include "cli/support/StandardOutput.h"
#include "cli/support/StandardStream.h"

namespace quorlan::cli {
namespace {

constexpr int64_t kMaxGifSide = 65535;

void ChoosePalette(const std::string& palette, ReductionSettings& reduction) {
    if (palette == "optimised") {
        reduction.source = PaletteSource::Optimised;
    } else if (palette == "fixed") {
        reduction.source = PaletteSource::Fixed;
    } else if (std::filesystem::path(palette).extension().empty() && !std::filesystem::exists(palette)) {
        // A word, not a file name: most likely a misspelt palette name.
        throw UsageError("--palette: '" + palette + "' is not optimised, fixed or a palette file (.gpl or .png)");
    } else {
        reduction.source = PaletteSource::Supplied;
        reduction.supplied = ReadPaletteFile(palette);
    }
}

// Ordered dithering by default on the fixed palette, where the nearest colour
// alone bands badly; none on a palette made from the frames or given, where
// dithering's noise costs more bytes and more fidelity (SSIM and PSNR alike)
// than the bands it hides.
DitherMode ChooseDither(const std::string& dither, PaletteSource source) {
    if (!dither.empty()) return ParseDitherMode(dither);
    return source == PaletteSource::Fixed ? DitherMode::Ordered : DitherMode::None;
}

// --colours caps the palette made from the frames, as --quality does unless
// it is given; a fixed or given palette is used as it is.
void ChooseColours(int32_t colours, const QualityLevel& level, ReductionSettings& reduction) {
    if (colours != 0 && reduction.source != PaletteSource::Optimised) {
        throw UsageError("--colours applies to the optimised palette, not to --palette fixed or a palette file");
    }
    if (reduction.source == PaletteSource::Optimised) reduction.maxColours = colours != 0 ? colours : level.colours;
}

// A transparent index must lie within the palette that --colours or
// --quality allows.
void CheckTransparentFits(const ReductionSettings& reduction) {
    if (reduction.transparentIndex >= reduction.maxColours) {
        throw UsageError("--transparent: index " + std::to_string(reduction.transparentIndex) +
                         " lies outside a palette of " + std::to_string(reduction.maxColours) +
                         " entries (--colours, or --quality's own)");
    }
}

// An index from 0 to 255, or a colour #RRGGBB.
void ChooseTransparent(const std::string& transparent, ReductionSettings& reduction) {
    if (transparent.empty()) return;
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (transparent.size() == 7 && transparent[0] == '#' && std::all_of(transparent.begin() + 1, transparent.end(), isHex)) {
        const unsigned long value = std::stoul(transparent.substr(1), nullptr, 16);
        reduction.transparentColour = Rgb{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                                          static_cast<uint8_t>(value)};
        return;
    }
    const bool digits = !transparent.empty() && transparent.size() <= 3 &&
                        std::all_of(transparent.begin(), transparent.end(),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    if (!digits || std::stoi(transparent) > 255) {
        throw UsageError("--transparent: '" + transparent + "' is neither an index from 0 to 255 nor a colour #RRGGBB "
                         "(see quorlan create --help)");
    }
    reduction.transparentIndex = std::stoi(transparent);
}

// A GIF or video input keeps its own delays unless --delay or --delays is
// given.
std::vector<int32_t> FrameDelays(const CreateOptions& options, size_t frameCount,
                                 const std::vector<int32_t>& fileDelays) {
    if (options.delays.empty() && !options.delayGiven && !fileDelays.empty()) return fileDelays;
    if (options.delays.empty()) return std::vector<int32_t>(frameCount, options.delay);
    if (options.delays.size() != frameCount) {
        throw UsageError("--delays: " + CountOf(static_cast<int64_t>(options.delays.size()), "delay") + " for " +
                         CountOf(static_cast<int64_t>(frameCount), "frame") + "; give one per frame");
    }
    return options.delays;
}

// The frames played, at most --fps a second, and how long each is shown.
KeptFrames PlayedFrames(const CreateOptions& options, const std::vector<int32_t>& delays) {
    if (options.fps == 0) {
        KeptFrames all{std::vector<size_t>(delays.size()), delays};
        std::iota(all.frames.begin(), all.frames.end(), size_t{0});
        return all;
    }
    return LimitFrameRate(delays, options.fps);
}

// WIDTHxHEIGHT, each side from 1 to 65535.
SizeRequest ParseResize(const std::string& text) {
    // 0 for anything but a number of pixels a GIF can hold.
    const auto side = [](const std::string& digits) -> int64_t {
        const bool number = !digits.empty() && digits.size() <= 5 &&
                            std::all_of(digits.begin(), digits.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
        const int64_t value = number ? std::stoll(digits) : 0;
        return value <= kMaxGifSide ? value : 0;
    };
    const size_t x = text.find('x');
    const SizeRequest request =
        x == std::string::npos ? SizeRequest{} : SizeRequest{side(text.substr(0, x)), side(text.substr(x + 1))};
    if (request.width == 0 || request.height == 0) {
        throw UsageError("--resize: '" + text + "' is not WIDTHxHEIGHT, such as 640x480, with each side from 1 to "
                         "65535");
    }
    return request;
}

// The scale of --width, --height or --resize, or none when every frame
// keeps its size.
std::optional<FrameScale> ChooseScale(const CreateOptions& options, PictureSize first) {
    const SizeRequest request = options.resize.empty() ? SizeRequest{options.width, options.height}
                                                       : ParseResize(options.resize);
    if (request.width == 0 && request.height == 0) return std::nullopt;
    const FrameScale scale(first, request);
    if (scale.KeepsSizes()) return std::nullopt;
    return scale;
}

// The limits on what is read hold for what it is resized to as well, before
// any pixels are read.
void CheckResizedSizes(const std::vector<std::string>& frames, const std::vector<PictureSize>& sizes,
                       const FrameScale& scale, int64_t maxPixels) {
    for (size_t i = 0; i < frames.size(); ++i) {
        const PictureSize resized = scale.Of(sizes[i]);
        const std::string described =
            "resized to " + std::to_string(resized.width) + " x " + std::to_string(resized.height) + " pixels, ";
        if (resized.width > kMaxGifSide || resized.height > kMaxGifSide) {
            throw FileError(frames[i], described + "larger than a GIF can hold (65535 x 65535)");
        }
        if (resized.width * resized.height > maxPixels) {
            throw FileError(frames[i], described + "more than the limit of " + std::to_string(maxPixels) +
                                           " pixels (--max-pixels)");
        }
    }
}

// Standard input is read once, so it can give one frame only.
void RequireOneStandardInput(const std::vector<std::string>& frames) {
    if (std::count_if(frames.begin(), frames.end(), IsStandardStream) > 1) {
        throw UsageError("standard input (-) can be only one of the frames");
    }
}

// The frames read, before --fps drops any: their names for messages,
// sizes, delays and reader.
struct SourceFrames {
    std::vector<std::string> names;
    std::vector<PictureSize> sizes;
    std::vector<int32_t> delays;
    std::function<Picture(size_t)> read;
};

SourceFrames PictureFrames(const CreateOptions& options) {
    if (options.start || options.duration) {
        throw UsageError("--start and --duration apply to a video, and the frames given are pictures");
    }
    SourceFrames source;
    source.names = ExpandFrameFolders(options.frames);
    source.sizes = CheckFrameSizes(source.names, options.maxPixels);
    source.delays = FrameDelays(options, source.names.size(), {});
    source.read = [names = source.names](size_t i) { return ReadPicture(names[i]); };
    return source;
}

// A video given alone, with libavformat, frame by frame; none otherwise.
std::unique_ptr<VideoReader> OpenVideo(const CreateOptions& options) {
    std::error_code error;
    if (options.frames.size() != 1 || std::filesystem::is_directory(options.frames[0], error) ||
        !IsVideo(options.frames[0])) {
        return nullptr;
    }
    ProgressBar progress(ProgressStream(options.quiet), "decode");
    return std::make_unique<VideoReader>(options.frames[0], VideoRange{options.start.value_or(0), options.duration},
                                         options.maxPixels, progress);
}

// A video keeps its own timing unless --delay or --delays is given.
SourceFrames VideoFrames(const CreateOptions& options, VideoReader& video) {
    const size_t count = video.Delays().size();
    return SourceFrames{std::vector<std::string>(count, video.Path()), std::vector<PictureSize>(count, video.Size()),
                        FrameDelays(options, count, video.Delays()), [&video](size_t i) { return video.Read(i); }};
}

// The files create reads, which it must never write over.
std::vector<std::string> Inputs(const CreateOptions& options) {
    std::vector<std::string> inputs = options.frames;
    if (options.palette != "optimised" && options.palette != "fixed") inputs.push_back(options.palette);
    return inputs;
}

// A GIF file given as the only frame gives its frames, as a viewer shows
// them. Only a regular file is looked into: opening a FIFO here would wait
// for its writer without heeding Ctrl-C.
std::unique_ptr<GifFrames> GifInput(const CreateOptions& options) {
    if (options.frames.size() != 1 || !std::filesystem::is_regular_file(options.frames[0])) return nullptr;
    if (!StartsAsGif(options.frames[0])) return nullptr;
    return std::make_unique<GifFrames>(options.frames[0], options.maxPixels);
}

SourceFrames GifSourceFrames(const CreateOptions& options, GifFrames& gif) {
    if (options.start || options.duration) {
        throw UsageError("--start and --duration apply to a video, and the frame given is a GIF");
    }
    SourceFrames source;
    for (int32_t i = 0; i < gif.Header().imageCount; ++i) source.names.push_back(gif.Name(i));
    source.sizes.assign(source.names.size(), PictureSize{gif.Header().width, gif.Header().height});
    source.delays = FrameDelays(options, source.names.size(), gif.Delays());
    source.read = [&gif](size_t i) { return gif.Frame(static_cast<int32_t>(i)); };
    return source;
}

}  // namespace

void RunCreate(const CreateOptions& options, std::ostream& out) {
    RequireSafeOutput(options.output, Inputs(options), options.force);
    RequireOneStandardInput(options.frames);
    const std::unique_ptr<GifFrames> gif = GifInput(options);
    const std::unique_ptr<VideoReader> video = gif ? nullptr : OpenVideo(options);
    const SourceFrames source = gif     ? GifSourceFrames(options, *gif)
                                : video ? VideoFrames(options, *video)
                                        : PictureFrames(options);
    const KeptFrames played = PlayedFrames(options, source.delays);
    std::vector<std::string> frameFiles;
    std::vector<PictureSize> sizes;
    for (const size_t i : played.frames) {
        frameFiles.push_back(source.names[i]);
        sizes.push_back(source.sizes[i]);
    }
    const std::optional<FrameScale> scale = ChooseScale(options, sizes.front());
    if (scale) CheckResizedSizes(frameFiles, sizes, *scale, options.maxPixels);
    AnimationSettings settings;
    settings.delays = played.delays;
    if (!options.noLoop) settings.loopCount = options.loop;
    ChoosePalette(options.palette, settings.reduction);
    settings.reduction.localPalettes = options.localPalettes;
    settings.reduction.dither = ChooseDither(options.dither, settings.reduction.source);
    ChooseTransparent(options.transparent, settings.reduction);
    const QualityLevel level = QualityLevelOf(options.quality);
    ChooseColours(options.colours, level, settings.reduction);
    CheckTransparentFits(settings.reduction);
    settings.reduction.stillThreshold = level.stillThreshold;
    settings.reduction.left = options.position[0];
    settings.reduction.top = options.position[1];
    settings.optimise = !options.noOptimise;
    settings.lossiness = options.lossy >= 0 ? options.lossy : level.lossiness;

    const FrameFeed frames{[&](size_t i) { return frameFiles[i]; },
                           [&](size_t i) {
                               Picture picture = source.read(played.frames[i]);
                               if (!scale) return picture;
                               return Resample(picture, scale->Of(PictureSize{picture.width, picture.height}),
                                               frameFiles[i]);
                           }};
    ProgressBar progress(ProgressStream(options.quiet), "create");
    if (IsStandardStream(options.output)) {
        // Standard output carries the GIF alone, so no summary follows it.
        const TemporaryFile staging = StandardOutputStaging();
        WriteAnimation(staging, "standard output", frames, settings, progress);
        CopyToStandardOutput(staging, out);
        return;
    }
    BuildAnimation(options.output, frames, settings, progress);
    out << options.output << ": " << CountOf(static_cast<int64_t>(frameFiles.size()), "frame") << ", "
        << std::filesystem::file_size(options.output) << " bytes\n";
}

}  // namespace quorlan::cli
