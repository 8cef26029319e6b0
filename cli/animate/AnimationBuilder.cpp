/*
 * Builds an animated GIF from a feed of pictures. WriteAnimation loads frame 0, which fixes the
 * image type and the greatest width for the rest, may sample frames for a shared palette, and then
 * reduces the pictures to indices. Its loop looks ahead to the next frame to be written: the
 * differencer gets the current and the following frame and answers with a rectangle, indices and a
 * disposal, which the writer codes. BuildAnimation runs this on a TemporaryFile, so the
 * destination changes only after a complete run.
 */
#include "cli/animate/AnimationBuilder.h"

#include <algorithm>
#include <memory>

#include "cli/animate/FrameDifferencer.h"
#include "cli/animate/LossyCoding.h"
#include "cli/gif/FrameSizer.h"
#include "cli/support/CliError.h"
#include "cli/support/Interrupt.h"
#include "cli/support/TemporaryFile.h"

namespace quorlan::cli {
namespace {

constexpr int32_t kMaxGifSide = 65535;
constexpr int32_t kMaxGifDelay = 65535;  // a 16-bit field
// About 100 frames of 1920 x 1080: enough for a palette, quick to gather.
constexpr size_t kStatisticsPixels = size_t{200} * 1000 * 1000;

void CheckSize(const Picture& picture, const std::string& name) {
    if (picture.width > kMaxGifSide || picture.height > kMaxGifSide) {
        throw FileError(name, std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                                  " pixels is larger than a GIF can hold (65535 x 65535)");
    }
}

// Needs checking on the first frame only, since later ones are held to its image type.
void CheckPaletteChoice(const Picture& first, const std::string& name, const AnimationSettings& settings) {
    if (first.format.indexed && settings.reduction.source != PaletteSource::Optimised) {
        throw UsageError("--palette applies to true-colour frames; " + name +
                         " is indexed and keeps its own palette");
    }
}

// What later frames are held to: the first frame's type and width.
struct FirstFrame {
    PictureFormat format;
    int32_t width;
    std::string name;
};

// The library codes every row at the width of the screen, which the first
// frame sets, and takes one image type for the whole file.
void CheckMatchesFirst(const Picture& picture, const std::string& name, const FirstFrame& first) {
    if (picture.format.ImageType() != first.format.ImageType()) {
        throw FileError(name, "all frames must share one image type, but this one is " + picture.format.Describe() +
                                  " and the first (" + first.name + ") is " + first.format.Describe());
    }
    if (picture.width > first.width) {
        throw FileError(name, std::to_string(picture.width) + " pixels wide, wider than the first frame (" +
                                  first.name + ", " + std::to_string(first.width) +
                                  "), which sets the screen size");
    }
}

// A frame needs a transparent entry if it has transparent pixels or leaves part of the screen
// uncovered. With a first frame of 100 x 80, one of 100 x 60 leaves 20 rows open; an offset other
// than 0, 0 counts as uncovered as well.
bool HasTransparency(const Picture& picture, const Picture& first, const ReductionSettings& reduction) {
    const bool coversScreen = reduction.left == 0 && reduction.top == 0 && picture.width == first.width &&
                              picture.height >= first.height;
    return !coversScreen ||
           std::any_of(picture.transparent.begin(), picture.transparent.end(), [](uint8_t t) { return t != 0; });
}

// The one way pictures enter, so that sampling and writing apply the same checks. Keeps references
// to the feed and the settings, which must outlive it.
class FrameLoader {
public:
    FrameLoader(const FrameFeed& frames, const AnimationSettings& settings) : frames_(frames), settings_(settings) {}

    Picture Load(size_t index) const {
        Picture picture = frames_.load(index);
        CheckSize(picture, frames_.name(index));
        // Skipped until SetFirst is called, so frame 0 has to be loaded and set before the others.
        if (first_ != nullptr) CheckMatchesFirst(picture, frames_.name(index), *first_);
        // Marks the pixels here, before statistics or reduction see the picture, so that
        // HasTransparency counts them.
        if (settings_.reduction.transparentColour) MarkTransparentColour(picture, *settings_.reduction.transparentColour);
        return picture;
    }
    void SetFirst(const Picture& picture, size_t index) {
        first_ = std::make_unique<FirstFrame>(FirstFrame{picture.format, picture.width, frames_.name(index)});
    }

private:
    const FrameFeed& frames_;
    const AnimationSettings& settings_;
    std::unique_ptr<FirstFrame> first_;
};

// The statistics of one palette for every true-colour frame, and whether
// any frame of the sample needs a transparent entry.
void GatherStatistics(const FrameLoader& loader, const Picture& first, size_t count, ColourStatistics& statistics,
                      ReductionSettings& reduction) {
    const size_t pixels = static_cast<size_t>(first.width) * static_cast<size_t>(first.height);
    for (size_t index : StatisticsSample(count, pixels, kStatisticsPixels)) {
        StopIfInterrupted();
        // Frame 0 is already in memory. The other sampled frames are loaded here and once more
        // when they are written.
        const Picture picture = index == 0 ? first : loader.Load(index);
        statistics.Add(picture);
        // Once true it stays true; the loop goes on because the colours are still wanted.
        reduction.transparencyRequired = reduction.transparencyRequired || HasTransparency(picture, first, reduction);
    }
}

Picture IndexedPicture(int bits, Palette palette, int32_t width, int32_t height, std::vector<uint8_t> indices) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.format.indexed = true;
    picture.format.indexBits = bits;
    picture.palette = std::move(palette);
    picture.samples = std::move(indices);
    return picture;
}

// Compares what ShownAt gives for each position and not the raw indices. The other frame must have
// at least as many positions as this one.
bool ShowsTheSame(const QuantisedFrame& frame, const QuantisedFrame& other) {
    for (size_t at = 0; at < frame.indices.size(); ++at) {
        if (frame.ShownAt(at) != other.ShownAt(at)) return false;
    }
    return true;
}

FramePlacement PlacementOf(const QuantisedFrame& frame, const ScreenRect& rect, int32_t delay,
                           int32_t transparentIndex) {
    FramePlacement placement;
    placement.useGlobalPalette = !frame.localPalette;
    placement.left = rect.left;
    placement.top = rect.top;
    placement.delay = delay;
    placement.transparentIndex = transparentIndex;
    return placement;
}

}  // namespace

// Spreads the sample evenly over the animation, starting at frame 0. For 1920 x 1080 and 200
// million pixels, 96 frames are wanted; 250 frames then give a step of 345 / 96 = 3 and a sample
// of 84. A frame larger than the limit still leaves frame 0, and no frames give an empty sample.
std::vector<size_t> StatisticsSample(size_t frameCount, size_t pixelsPerFrame, size_t maxPixels) {
    const size_t wanted = std::max<size_t>(1, maxPixels / std::max<size_t>(pixelsPerFrame, 1));
    // Rounds up, so the sample never exceeds the number wanted.
    const size_t step = (frameCount + wanted - 1) / wanted;
    std::vector<size_t> sample;
    for (size_t index = 0; index < frameCount; index += std::max<size_t>(step, 1)) sample.push_back(index);
    return sample;
}

void WriteAnimation(const TemporaryFile& output, const std::string& outputName, const FrameFeed& frames,
                    const AnimationSettings& settings, ProgressBar& progress) {
    // The delays define the number of frames; there must be at least one, as entry 0 is read
    // without a test.
    const size_t count = settings.delays.size();
    FrameLoader loader(frames, settings);
    const Picture first = loader.Load(0);
    CheckPaletteChoice(first, frames.name(0), settings);
    loader.SetFirst(first, 0);

    ReductionSettings reduction = settings.reduction;
    // Whole or differenced, the frames are quantised alike.
    reduction.wantTransparency = true;
    std::unique_ptr<ColourStatistics> statistics;
    // Statistics are worth a pass over the frames only when one optimised palette serves
    // true-colour pictures; in the other cases the reducer gets a null pointer.
    if (!first.format.indexed && reduction.source == PaletteSource::Optimised && !reduction.localPalettes) {
        statistics = std::make_unique<ColourStatistics>();
        GatherStatistics(loader, first, count, *statistics, reduction);
    }
    FrameReducer reducer(first, reduction, statistics.get());
    // Frees the statistics before the frames are coded, so the reducer may use them only while it
    // is constructed.
    statistics.reset();

    QuantisedFrame current = reducer.Reduce(first);
    const int32_t screenWidth = current.screenWidth, screenHeight = current.screenHeight;
    GifWriter writer(output.Path(), outputName);
    // A blank picture of index 0 over the whole screen. It supplies size and global palette to the
    // file header and to the sizer, so both code against the same screen.
    const Picture screen =
        IndexedPicture(reducer.Bits(), reducer.GlobalPalette(), screenWidth, screenHeight,
                       std::vector<uint8_t>(static_cast<size_t>(screenWidth) * screenHeight, 0));
    writer.WriteHeader(screen, settings.loopCount);
    // The two ways of writing a frame are told apart by the library's own
    // coding of each, in a scratch file beside the output.
    std::unique_ptr<FrameSizer> sizer;
    if (settings.optimise) sizer = std::make_unique<FrameSizer>(output.Destination(), outputName, screen);
    size_t i = 0;
    int32_t delay = settings.delays[0];
    // The indices the library codes, sized and written alike.
    LossyCoder lossy(settings.lossiness);
    // Takes its own copy of the indices, because Apply changes them in place. It reads current by
    // reference and so always works with the palette of the frame being written.
    const auto coded = [&](std::vector<uint8_t> indices) {
        lossy.Apply(indices, current.palette, current.transparentIndex, reducer.Bits());
        return indices;
    };
    // Captures current, delay and i by reference, so it measures the frame the loop is at. The
    // sizer exists only with optimise on, and calling this without it would dereference null.
    const auto codedSize = [&](const ScreenRect& rect, const std::vector<uint8_t>& indices) {
        const FramePlacement placement = PlacementOf(current, rect, delay, current.transparentIndex);
        return sizer->BytesWith(IndexedPicture(reducer.Bits(), current.palette, rect.width, rect.height, coded(indices)),
                                placement, frames.name(i));
    };
    FrameDifferencer differencer(screenWidth, screenHeight, settings.optimise, codedSize);
    while (true) {
        // Optimised, the frames that show the same as this one are shown
        // as part of it, for as long as the delay fits in a GIF.
        delay = settings.delays[i];
        // Looks for the next frame that must be written by itself. With delays 40000, 20000 and
        // 10000 on identical frames, the first two merge to 60000; adding the third would give
        // 70000, above 65535, so it starts a new frame.
        size_t next = i + 1;
        std::unique_ptr<QuantisedFrame> following;
        for (; next < count; ++next) {
            StopIfInterrupted();
            following = std::make_unique<QuantisedFrame>(reducer.Reduce(loader.Load(next)));
            // Without optimise this breaks at once, leaving the direct successor in following.
            if (!settings.optimise || !ShowsTheSame(current, *following) ||
                delay + settings.delays[next] > kMaxGifDelay) {
                break;
            }
            delay += settings.delays[next];
            // A merged frame is dropped, so following is null after the loop exactly when no
            // frames are left.
            following.reset();
        }
        const FrameUpdate update = differencer.Next(current, following.get());
        FramePlacement placement = PlacementOf(current, update.rect, delay, update.transparentIndex);
        placement.disposal = update.disposal;
        // Merged frames are passed over in the count, so the bar can jump from one frame to a much
        // later one.
        progress.StartFrame(static_cast<int32_t>(i), static_cast<int32_t>(count));
        writer.WriteFrame(IndexedPicture(reducer.Bits(), current.palette, update.rect.width, update.rect.height,
                                         coded(update.indices)),
                          placement, progress, frames.name(i));
        if (!following) break;
        // The frame looked ahead to is already reduced and becomes the current one, so no picture
        // is reduced twice.
        current = std::move(*following);
        i = next;
    }
    // Catches a stop that arrived during the last frame, before BuildAnimation commits the file.
    StopIfInterrupted();
    progress.Finish();
}

void BuildAnimation(const std::string& outputPath, const FrameFeed& frames, const AnimationSettings& settings,
                    ProgressBar& progress) {
    TemporaryFile output(outputPath);
    WriteAnimation(output, outputPath, frames, settings, progress);
    output.Commit();
}

}  // namespace quorlan::cli
