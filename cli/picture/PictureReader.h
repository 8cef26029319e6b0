// Reads a frame whatever its format: PNG or JPEG, told apart by the file's
// first bytes, not its name.
#ifndef QUORLAN_CLI_PICTURE_PICTUREREADER_H
#define QUORLAN_CLI_PICTURE_PICTUREREADER_H

#include <string>

#include "cli/image/Picture.h"
#include "cli/picture/PictureSize.h"

namespace quorlan::cli {

// Both throw a CliError naming the file when it is missing, neither a PNG
// nor a JPEG file, or damaged.
PictureSize ReadPictureSize(const std::string& path);
Picture ReadPicture(const std::string& path);

}  // namespace quorlan::cli

#endif
