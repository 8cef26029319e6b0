// Reads JPEG files into true-colour pictures for the GIF writer, through
// libjpeg: baseline and progressive, colour and greyscale (expanded to RGB).
// CMYK is refused, and the EXIF orientation is not applied: the picture is
// as its pixels are stored.
#ifndef QUORLAN_CLI_PICTURE_JPEGREADER_H
#define QUORLAN_CLI_PICTURE_JPEGREADER_H

#include <string>

#include "cli/image/Picture.h"
#include "cli/picture/PictureSize.h"

namespace quorlan::cli {

// Every function throws a CliError naming the file and libjpeg's or the
// system's reason when it is missing, not a JPEG or damaged. A file that
// libjpeg finds corrupt but could decode on from is refused as well, rather
// than made into a frame with made-up pixels.
PictureSize ReadJpegSize(const std::string& path);
Picture ReadJpeg(const std::string& path);

}  // namespace quorlan::cli

#endif
