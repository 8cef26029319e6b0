// Reads the first frame of a GIF file with Quorlan and prints its size,
// palette and top-left pixel.
#include <cstdio>
#include <vector>

#include <quorlan/Quorlan.h>

// The host picture the library reads a frame into. It keeps the palette and
// the top row; rows are numbered from the bottom.
class FirstFrame final : public ImageSink {
public:
    int32_t SetSize(int32_t, int32_t, int32_t w, int32_t h) override {
        width = w;
        height = h;
        return 1;
    }
    int32_t SetType(int32_t, int32_t, int32_t t) override {
        type = t;
        return 1;
    }
    int32_t SetPalette(int32_t, int32_t, const uint8_t* entries, int32_t byteCount) override {
        palette.assign(entries, entries + byteCount);  // red, green, blue, 0 per colour
        return 1;
    }
    int32_t SetRow(int32_t, int32_t, int32_t row, const uint8_t* data) override {
        if (row == height - 1) topRow.assign(data, data + (width + 31) / 32 * 32);
        return 1;
    }

    // Packed at 1 bit (type 1), 4 bits (type 2) or 8 bits per pixel, the
    // leftmost pixel in the most significant bits.
    int TopLeftIndex() const {
        if (topRow.empty()) return 0;
        if (type == 1) return topRow[0] >> 7;
        if (type == 2) return topRow[0] >> 4;
        return topRow[0];
    }

    int32_t width = 0, height = 0, type = 0;
    std::vector<uint8_t> palette, topRow;
};

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.gif\n", argv[0]);
        return 2;
    }
    const char* path = argv[1];
    ReadWriteContext* ctx = initReadWrite();
    FirstFrame frame;
    int32_t width = 0, height = 0, images = 0, loops = 0;
    int32_t left = 0, top = 0, transparent = 0, delay = 0;
    const bool read = ctx != nullptr && ReadFileHeader(path, &width, &height, &images, &loops, ctx) && images > 0 &&
                      ReadFrameHeader(path, 0, &frame, &left, &top, &transparent, &delay, ctx) &&
                      ReadAnimGIFframe(path, &frame, nullptr, ctx);
    endReadWrite(ctx);
    if (!read) {
        std::fprintf(stderr, "%s: cannot read its first frame\n", path);
        return 1;
    }
    std::printf("%d images on a %d x %d screen\n", images, width, height);
    std::printf("frame 0: %d x %d at (%d, %d), %zu colours, delay %d cs\n", frame.width, frame.height, left, top,
                frame.palette.size() / 4, delay);
    const size_t index = static_cast<size_t>(frame.TopLeftIndex());
    if (4 * index + 2 < frame.palette.size()) {
        std::printf("top-left pixel: index %zu, colour %d %d %d\n", index, frame.palette[4 * index],
                    frame.palette[4 * index + 1], frame.palette[4 * index + 2]);
    }
    return 0;
}
