// Reading a whole file through the reading exports, as a host does, with a
// sink and a progress observer that check everything the library hands
// them: type codes, sizes, palette byte counts, row numbers, the full size of
// every row buffer (a short buffer is caught by AddressSanitizer), zero bytes
// after each row's last pixel, and the order of the calls.
#ifndef QUORLAN_TESTS_SUPPORT_CHECKEDREADING_H
#define QUORLAN_TESTS_SUPPORT_CHECKEDREADING_H

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::testing {

struct FrameRead {
    int32_t index = 0;
    int32_t headerResult = 0;  // ReadFrameHeader's
    int32_t left = 0;
    int32_t top = 0;
    int32_t transparentIndex = 0;
    int32_t delay = 0;
    int32_t type = 0;  // as the sink was given them
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> palette;  // the byteCount bytes of entries
    int32_t pixelsResult = 0;      // ReadAnimGIFframe's
    int32_t rowsDelivered = 0;
    uint64_t rowDigest = 0;        // of every row number and row buffer, in delivery order
    std::vector<uint8_t> indices;  // width * height, top row first; empty for frames above 65536 pixels

    bool operator==(const FrameRead& other) const;
};

struct FileRead {
    int32_t headerResult = 0;  // ReadFileHeader's
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    int32_t loopCount = 0;
    std::vector<FrameRead> frames;  // frames 0 up to imageCount - 1, at most kMostFramesRead
    std::vector<FrameRead> beyond;  // indices the file does not reach, negative ones among them
    std::string fault;              // the first broken invariant; empty when there is none

    bool operator==(const FileRead& other) const;
};

// Enough for every animation in the corpus; a fuzzed file can report many
// thousands of tiny images, and each frame is found by scanning from the start.
constexpr int32_t kMostFramesRead = 64;

// ReadFileHeader; after its success ReadFrameHeader and ReadAnimGIFframe for
// each frame, the first frame once more without a progress observer (it must
// read the same), and the indices imageCount, imageCount + 1, -1, and the
// extremes of the 32-bit range.
FileRead CheckedRead(const std::string& path);

// A description of the first difference, for messages; empty when equal.
std::string Difference(const FileRead& expected, const FileRead& actual);

}  // namespace quorlan::testing

#endif
