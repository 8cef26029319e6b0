#include "cli/gif/FrameSink.h"

#include <cstring>

namespace quorlan::cli {
namespace {

// The packing the library uses for each type it reads.
int BitsPerPixelOf(int32_t type) {
    switch (type) {
    case kImageTwoColours:
        return 1;
    case kImageSixteenColours:
        return 4;
    default:
        return 8;
    }
}

}  // namespace

int32_t FrameSink::SetSize(int32_t, int32_t, int32_t width, int32_t height) {
    image_.width = width;
    image_.height = height;
    image_.rows.clear();
    return 1;
}

int32_t FrameSink::SetType(int32_t, int32_t, int32_t type) {
    type_ = type;
    image_.bitsPerPixel = BitsPerPixelOf(type);
    image_.rows.clear();
    return 1;
}

int32_t FrameSink::SetPalette(int32_t, int32_t, const uint8_t* entries, int32_t byteCount) {
    image_.palette = FromHostPalette(entries, byteCount);
    return 1;
}

int32_t FrameSink::SetRow(int32_t, int32_t, int32_t row, const uint8_t* data) {
    if (row < 0 || row >= image_.height) return 0;
    // Row numbers count from the bottom; the image keeps the top row first.
    const size_t fromTop = static_cast<size_t>(image_.height - 1 - row);
    if (consumer_) {
        if (outOfOrder_ || fromTop != static_cast<size_t>(rowsSent_)) {
            outOfOrder_ = true;
            return 0;
        }
        consumer_(data);
        ++rowsSent_;
        return 1;
    }
    // The rows are kept only once they come, so reading headers costs nothing.
    if (image_.rows.empty()) AllocateRows();
    const size_t rowBytes = image_.RowBytes();
    std::memcpy(image_.rows.data() + fromTop * rowBytes, data, rowBytes);
    return 1;
}

IndexedImage FrameSink::TakeImage() {
    if (image_.rows.empty()) AllocateRows();
    return std::move(image_);
}

void FrameSink::SendRowsTo(std::function<void(const uint8_t* row)> consumer) {
    consumer_ = std::move(consumer);
    rowsSent_ = 0;
    outOfOrder_ = false;
}

void FrameSink::AllocateRows() { image_.rows.assign(image_.RowBytes() * static_cast<size_t>(image_.height), 0); }

}  // namespace quorlan::cli
