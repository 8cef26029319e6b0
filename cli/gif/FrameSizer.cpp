/*
 * Measures a frame by writing it to a scratch file and asking the file system for the size. The
 * same writer and file serve every call, each starting again from the header.
 */
#include "cli/gif/FrameSizer.h"

#include <filesystem>
#include <optional>

#include "cli/support/CliError.h"
#include "cli/support/ProgressBar.h"

namespace quorlan::cli {

// The writer opens on the scratch file's path, so scratch_ must stay declared before writer_.
FrameSizer::FrameSizer(const std::string& destination, const std::string& outputName, const Picture& screen)
    : scratch_(destination), writer_(scratch_.Path(), outputName), screen_(screen) {}

uintmax_t FrameSizer::BytesWith(const Picture& frame, const FramePlacement& placement,
                                const std::string& pictureName) {
    // A new header empties the file, so it never holds more than one frame.
    writer_.WriteHeader(screen_, std::nullopt);
    // These trial writes report their progress to a bar without a stream.
    ProgressBar unseen(nullptr, "");
    writer_.WriteFrame(frame, placement, unseen, pictureName);
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(scratch_.Path(), error);
    if (error) throw FileError(scratch_.Destination(), "cannot be written (" + error.message() + ")");
    return bytes;
}

}  // namespace quorlan::cli
