// A picture's width and height, as its file's header declares them.
#ifndef QUORLAN_CLI_PICTURE_PICTURESIZE_H
#define QUORLAN_CLI_PICTURE_PICTURESIZE_H

#include <cstdint>

namespace quorlan::cli {

struct PictureSize {
    int64_t width = 0;
    int64_t height = 0;
};

}  // namespace quorlan::cli

#endif
