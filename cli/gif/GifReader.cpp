/*
 * Reads a GIF through the library, with one context carrying the state from call to call. The
 * constructor reads the file header and settles how the file ends; SelectFrame then picks a frame,
 * and Control, HasOwnPalette and ReadPixels ask the context about that frame without naming it, so
 * they must follow it. Failures become a CliError that names the file.
 */
#include "cli/gif/GifReader.h"

#include <cctype>

#include "cli/support/CliError.h"
#include "cli/support/Counting.h"
#include "cli/support/InputFile.h"
#include "cli/support/Interrupt.h"
#include "cli/support/Warning.h"

namespace quorlan::cli {
namespace {

// The library counts only complete images and takes a missing trailer in
// silence; a file cut short is worth saying so.
void WarnIfCutShort(const std::string& path, const GifEnding& ending, int32_t imageCount) {
    if (ending.trailer) return;
    const std::string holds = "it holds " + CountOf(imageCount, "complete image");
    // Complete images are numbered from 0, so their count is also the number of the one cut off:
    // with 3 complete, the file ends inside image 3.
    if (ending.CutInsideImage(imageCount)) {
        Warn(path + ": the file ends inside image " + std::to_string(imageCount) + " (numbered from 0); " + holds);
    } else {
        Warn(path + ": the file ends without a trailer, so it may be cut short; " + holds);
    }
}

// Why the library's last call failed, as a message says it after "cannot be
// read": what a damaged file means at that step, or the library's reason.
std::string Why(ReadWriteContext* context, const std::string& damaged) {
    // The reason is taken from the context, so call this before another library call on it.
    const int32_t reason = GetReadWriteError(context);
    if (reason == kReadWriteDamaged) return damaged;
    std::string text = DescribeReadWriteError(reason);
    // Lower case, because the text goes inside parentheses in the middle of a message.
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

// source_ is made from path_ because path has already been moved from. The library is given
// source_, while messages name path_.
GifReader::GifReader(std::string path) : path_(std::move(path)), source_(InputSource(path_)) {
    const bool read = ReadFileHeader(source_.c_str(), &header_.width, &header_.height, &header_.imageCount,
                                     &header_.loopCount, context_.get()) != 0;
    const int32_t reason = GetReadWriteError(context_.get());
    if (!read && reason == kReadWriteNotGif) throw FileError(path_, "not a GIF file");
    // A damaged file is left for the checks below, which can tell where it ends; so the empty text
    // passed here is never used.
    if (!read && reason != kReadWriteDamaged) throw FileError(path_, "cannot be read (" + Why(context_.get(), "") + ")");
    // A damaged file's header was walked as far as it goes.
    int32_t headerWhole = 0, imagesStarted = 0, trailer = 0;
    if (GetFileEnding(&headerWhole, &imagesStarted, &trailer, context_.get()) == 0) {
        throw FileError(path_, "the library does not say how the file ends");
    }
    ending_ = GifEnding{headerWhole != 0, imagesStarted, trailer != 0};
    // Damage is fatal only when the header read itself failed; a file that could be read but was
    // cut short gets a warning instead.
    if (!read) {
        throw FileError(path_, ending_.headerWhole ? "damaged GIF file (it ends before its first image)"
                                                   : "damaged GIF file (it ends inside its header)");
    }
    WarnIfCutShort(path_, ending_, header_.imageCount);
}

FrameHeader GifReader::SelectFrame(int32_t index, FrameSink& sink) {
    FrameHeader frame;
    if (ReadFrameHeader(source_.c_str(), index, &sink, &frame.left, &frame.top, &frame.transparentIndex, &frame.delay,
                        context_.get()) == 0) {
        throw FileError(path_, "frame " + std::to_string(index) + " cannot be read (" +
                                   Why(context_.get(), "its header is damaged") + ")");
    }
    // Set only once the header has been read, so later messages name the frame the context really
    // holds.
    selected_ = index;
    return frame;
}

FrameControl GifReader::Control() {
    int32_t disposal = 0, transparent = 0, hasControl = 0, interlaced = 0;
    if (GetFrameControl(&disposal, &transparent, &hasControl, &interlaced, context_.get()) == 0) {
        throw FileError(path_, "frame " + std::to_string(selected_) + ": the library gives no control facts");
    }
    return FrameControl{disposal, transparent != 0, hasControl != 0, interlaced != 0};
}

bool GifReader::HasOwnPalette() {
    int32_t localTable = 0, otherThanGlobal = 0;
    if (GetFrameColourTable(&localTable, &otherThanGlobal, context_.get()) == 0) {
        throw FileError(path_, "frame " + std::to_string(selected_) + ": the library does not say whose palette it has");
    }
    // Answers by the second fact, not by whether a local table exists.
    return otherThanGlobal != 0;
}

void GifReader::ReadPixels(FrameSink& sink, ProgressObserver& progress) {
    // The sink gets the rows of the frame chosen by the last SelectFrame, as no index is passed.
    if (ReadAnimGIFframe(source_.c_str(), &sink, &progress, context_.get()) != 0) return;
    // Asked before the library's reason, so that a read stopped by the user is not reported as a
    // damaged frame.
    if (InterruptRequested()) throw Interrupted();
    throw FileError(path_, "frame " + std::to_string(selected_) + " cannot be read (" +
                               Why(context_.get(), "its image data is damaged") + ")");
}

}  // namespace quorlan::cli
