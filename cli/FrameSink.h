// The picture a GIF frame is read into: it keeps the type, size and palette
// the library gives it and copies every row it is handed.
#ifndef QUORLAN_CLI_FRAMESINK_H
#define QUORLAN_CLI_FRAMESINK_H

#include "cli/IndexedImage.h"
#include "host/HostInterfaces.h"

namespace quorlan::cli {

class FrameSink final : public ImageSink {
public:
    int32_t QUORLAN_HOSTCALL SetSize(int32_t, int32_t, int32_t width, int32_t height) override;
    int32_t QUORLAN_HOSTCALL SetType(int32_t, int32_t, int32_t type) override;
    int32_t QUORLAN_HOSTCALL SetPalette(int32_t, int32_t, const uint8_t* entries, int32_t byteCount) override;
    int32_t QUORLAN_HOSTCALL SetRow(int32_t, int32_t, int32_t row, const uint8_t* data) override;

    int32_t Type() const { return type_; }
    // Size and palette; the rows stay empty until the first one arrives.
    const IndexedImage& Image() const { return image_; }
    // The whole frame, with index 0 in every row that never arrived.
    IndexedImage TakeImage();

private:
    void AllocateRows();

    int32_t type_ = 0;
    IndexedImage image_;
};

}  // namespace quorlan::cli

#endif
