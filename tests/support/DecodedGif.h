// A GIF file read back into plain values that tests compare with what they
// wrote.
#ifndef QUORLAN_TESTS_SUPPORT_DECODEDGIF_H
#define QUORLAN_TESTS_SUPPORT_DECODEDGIF_H

#include <cstdint>
#include <vector>

namespace quorlan::testing {

struct DecodedFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    std::vector<uint8_t> localTable;  // red, green, blue triples; empty without one
    std::vector<uint8_t> indices;     // width * height, top row first
    bool hasControl = false;          // a graphic control extension precedes the frame
    int delay = 0;
    int transparentIndex = -1;
    int disposal = 0;
};

struct DecodedGif {
    bool ok = false;  // the decoder opened and read the whole file
    int error = 0;    // the decoder's error code when not ok
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<uint8_t> globalTable;  // red, green, blue triples
    int loopCount = -1;                // -1 without a looping extension
    std::vector<DecodedFrame> frames;
};

}  // namespace quorlan::testing

#endif
