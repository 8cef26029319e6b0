// The block structure of a GIF file as the host sees it, read apart from the
// library: whether the header is whole, which images the file starts and
// finishes, whether a trailer ends it, and each image's interlace flag. It
// lets messages say where a damaged file ends, and extract stream the rows
// of a frame that is not interlaced.
#ifndef QUORLAN_CLI_GIF_GIFLAYOUT_H
#define QUORLAN_CLI_GIF_GIFLAYOUT_H

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::cli {

struct GifLayout {
    bool headerComplete = false;  // signature, screen descriptor and global colour table
    int32_t imagesComplete = 0;   // images whose data ends with its terminator
    bool trailer = false;         // a trailer follows the complete blocks
    std::vector<bool> interlaced;  // for each image started (whose descriptor is whole)

    int32_t ImagesStarted() const { return static_cast<int32_t>(interlaced.size()); }
};

// Reads the blocks without decoding any image; a file that cannot be read
// gives an empty layout.
GifLayout ReadGifLayout(const std::string& path);

}  // namespace quorlan::cli

#endif
