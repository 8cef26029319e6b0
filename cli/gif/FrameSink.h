// The picture a GIF frame is read into: it keeps the type, size and palette
// the library gives it and copies every row it is handed, or passes each row
// on as it comes.
#ifndef QUORLAN_CLI_GIF_FRAMESINK_H
#define QUORLAN_CLI_GIF_FRAMESINK_H

#include <functional>

#include <quorlan/HostInterfaces.h>

#include "cli/image/IndexedImage.h"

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

    // From now on each row goes to the consumer instead of being kept. The
    // rows must come from the top in order; one out of order is refused.
    void SendRowsTo(std::function<void(const uint8_t* row)> consumer);
    // With a consumer: every row of the frame went to it, in order.
    bool AllRowsSent() const { return !outOfOrder_ && rowsSent_ == image_.height; }

private:
    void AllocateRows();

    int32_t type_ = 0;
    IndexedImage image_;
    std::function<void(const uint8_t*)> consumer_;
    int32_t rowsSent_ = 0;
    bool outOfOrder_ = false;
};

}  // namespace quorlan::cli

#endif
