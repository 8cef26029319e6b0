// Hands a picture to the library as the ImageSource it writes a frame from:
// its size, image type, palette and rows in the layout of that type.
#ifndef QUORLAN_CLI_GIF_PICTURESOURCE_H
#define QUORLAN_CLI_GIF_PICTURESOURCE_H

#include <quorlan/HostInterfaces.h>

#include "cli/image/Picture.h"

namespace quorlan::cli {

class PictureSource final : public ImageSource {
public:
    // The picture must outlive the source.
    explicit PictureSource(const Picture& picture) : picture_(picture) {}

    int32_t QUORLAN_HOSTCALL GetSize(int32_t, int32_t, int32_t* width, int32_t* height) override;
    int32_t QUORLAN_HOSTCALL GetType(int32_t, int32_t, int32_t* type) override;
    int32_t QUORLAN_HOSTCALL GetPalette(int32_t, int32_t, uint8_t* entries) override;
    int32_t QUORLAN_HOSTCALL GetRow(int32_t, int32_t, int32_t row, uint8_t* buffer) override;

private:
    const Picture& picture_;
};

}  // namespace quorlan::cli

#endif
