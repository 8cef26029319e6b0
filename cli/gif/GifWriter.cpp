#include "cli/gif/GifWriter.h"

#include <cerrno>
#include <cstring>

#include "cli/gif/PictureSource.h"
#include "cli/support/CliError.h"
#include "cli/support/Interrupt.h"

namespace quorlan::cli {
namespace {

// The library reports only that writing failed; when the system's last
// word was a storage failure, that is the reason worth giving.
std::string SystemReason() {
    switch (errno) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
        return std::string(" (") + std::strerror(errno) + ")";
    default:
        return "";
    }
}

}  // namespace

GifWriter::GifWriter(std::string path, std::string displayName)
    : path_(std::move(path)), displayName_(std::move(displayName)) {}

// Indexed pictures bring their palettes, so the palette mode plays no part.
void GifWriter::WriteHeader(const Picture& screen, std::optional<int32_t> loopCount) {
    PictureSource source(screen);
    errno = 0;
    if (WriteFileHeader(path_.c_str(), &source, loopCount.value_or(0), kPaletteOptimised, nullptr,
                        loopCount.has_value() ? 1 : 0, context_.get()) == 0) {
        throw FileError(displayName_, "cannot be written" + SystemReason());
    }
    framesWritten_ = 0;
}

void GifWriter::WriteFrame(const Picture& picture, const FramePlacement& placement, ProgressObserver& progress,
                           const std::string& pictureName) {
    PictureSource source(picture);
    errno = 0;
    if (SetFrameDisposal(placement.disposal, context_.get()) != 0 &&
        WriteAnimGIFframe(path_.c_str(), &source, placement.useGlobalPalette ? 1 : 0, placement.left, placement.top,
                          placement.delay, placement.transparentIndex, kPaletteOptimised, nullptr, &progress,
                          context_.get()) != 0) {
        ++framesWritten_;
        return;
    }
    if (InterruptRequested()) throw Interrupted();
    throw FileError(displayName_,
                    "writing frame " + std::to_string(framesWritten_) + " (" + pictureName + ") failed" +
                        SystemReason());
}

}  // namespace quorlan::cli
