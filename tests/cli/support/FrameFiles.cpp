/*
 * Computes small test images pixel by pixel from their coordinates, writes them as PNGs under the
 * test's temporary folder and builds the command line that takes them. The two frame makers also
 * return the pixels they wrote, so a test can compare a command's output with its input without
 * decoding the PNG. Equal arguments give equal pixels.
 */
#include "tests/cli/support/FrameFiles.h"

#include "tests/support/TestFiles.h"

namespace quorlan::testing {

FrameFile MakeIndexedFrame(const std::string& name, uint32_t width, uint32_t height, int colours, int shift,
                           int paletteShift) {
    FrameFile frame{TempPath(name), width, height, {}, {}, {}};
    for (int i = 0; i < colours; ++i) {
        // Red spreads over the full range: 4 colours give 0, 85, 170 and 255. The max keeps a
        // palette of one colour from dividing by zero. Green moves by 40 for each paletteShift, so
        // the same indices then show other colours.
        frame.palette.push_back(Colour{static_cast<uint8_t>(i * 255 / std::max(colours - 1, 1)),
                                       static_cast<uint8_t>(paletteShift * 40 + i), static_cast<uint8_t>(200 - i / 2)});
    }
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Each row starts 3 entries further on: with 4 colours and no shift, rows 0, 1 and 2
            // start at 0, 3 and 2. The index is one byte, so colours must lie between 1 and 256.
            const uint8_t index = static_cast<uint8_t>((x + 3 * y + static_cast<uint32_t>(shift)) % colours);
            frame.indices.push_back(index);
            const Colour& c = frame.palette[index];
            frame.rgb.insert(frame.rgb.end(), {c.red, c.green, c.blue});
        }
    }
    WriteIndexedPng(frame.path, width, height, frame.palette, frame.indices);
    return frame;
}

FrameFile MakeRgbFrame(const std::string& name, uint32_t width, uint32_t height, int shift) {
    FrameFile frame{TempPath(name), width, height, {}, {}, {}};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // A width of 5 gives 0, 63, 127, 191 and 255 before the shift, which wraps at 256. The
            // max guards a width of one pixel, as it does for the height below.
            frame.rgb.push_back(static_cast<uint8_t>((x * 255 / std::max(width - 1, 1u) + shift) % 256));
            frame.rgb.push_back(static_cast<uint8_t>(y * 255 / std::max(height - 1, 1u)));
            frame.rgb.push_back(static_cast<uint8_t>((x + y) * 4 % 256));
        }
    }
    WriteSamplesPng(frame.path, width, height, 3, frame.rgb);
    return frame;
}

std::vector<std::string> WritePaintedFrames(const std::string& tag, int count, uint32_t width, uint32_t height,
                                            const Painter& paint) {
    std::vector<std::string> paths;
    for (int f = 0; f < count; ++f) {
        std::vector<uint8_t> rgba;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                // The painter is called frame by frame and row by row from the top, so one that
                // keeps state can rely on that order.
                const std::array<uint8_t, 4> p = paint(f, x, y);
                rgba.insert(rgba.end(), p.begin(), p.end());
            }
        }
        paths.push_back(TempPath(tag + "-" + std::to_string(f) + ".png"));
        WriteSamplesPng(paths.back(), width, height, 4, rgba);
    }
    return paths;
}

std::vector<std::string> CreateArguments(const std::string& name, const std::vector<std::string>& frames,
                                         const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"create", TempPath(name)};
    arguments.insert(arguments.end(), frames.begin(), frames.end());
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

}  // namespace quorlan::testing
