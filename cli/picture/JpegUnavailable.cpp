// The JPEG reader of a build made without libjpeg: every JPEG is refused
// with the reason.
#include "cli/picture/JpegReader.h"

#include "cli/support/CliError.h"

namespace quorlan::cli {
namespace {

CliError Unavailable(const std::string& path) { return FileError(path, "JPEG input is not available in this build"); }

}  // namespace

PictureSize ReadJpegSize(const std::string& path) { throw Unavailable(path); }

Picture ReadJpeg(const std::string& path) { throw Unavailable(path); }

}  // namespace quorlan::cli
