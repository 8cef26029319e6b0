/*
 * Maps a picture's format to the library's image type, and words the message from that same type.
 */
#include "cli/image/Picture.h"

#include <quorlan/HostInterfaces.h>

namespace quorlan::cli {

int32_t PictureFormat::ImageType() const {
    if (!indexed) return kImageTrueColour;
    if (indexBits == 1) return kImageTwoColours;
    // A 2-bit picture shares the 4-bit type, so the description gives the actual bit count.
    if (indexBits <= 4) return kImageSixteenColours;
    return kImage256Colours;
}

std::string PictureFormat::Describe() const {
    switch (ImageType()) {
    case kImageTwoColours:
        return "two colours (1-bit indexed)";
    case kImageSixteenColours:
        return "16 colours (" + std::to_string(indexBits) + "-bit indexed)";
    case kImage256Colours:
        return "256 colours (8-bit indexed)";
    default:
        return "true colour";
    }
}

}  // namespace quorlan::cli
