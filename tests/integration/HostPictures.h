// Host pictures for the round trips: a palette picture and a true-colour
// picture held whole in memory and handed out a row at a time, as a host does.
#ifndef QUORLAN_TESTS_INTEGRATION_HOSTPICTURES_H
#define QUORLAN_TESTS_INTEGRATION_HOSTPICTURES_H

#include <cstdint>
#include <vector>

#include "api/Quorlan.h"

namespace quorlan::testing {

// Type 1, 2, 4 or 8; indices are top row first; entries are 256 four-byte
// palette entries.
class IndexedPicture : public ImageSource {
public:
    IndexedPicture(int32_t type, int width, int height, std::vector<uint8_t> indices, std::vector<uint8_t> entries);

    int32_t QUORLAN_HOSTCALL GetSize(int32_t, int32_t, int32_t* width, int32_t* height) override;
    int32_t QUORLAN_HOSTCALL GetType(int32_t, int32_t, int32_t* type) override;
    int32_t QUORLAN_HOSTCALL GetPalette(int32_t, int32_t, uint8_t* entries) override;
    int32_t QUORLAN_HOSTCALL GetRow(int32_t, int32_t, int32_t row, uint8_t* buffer) override;

    const std::vector<uint8_t>& Indices() const { return indices_; }
    // The first count entries as red, green, blue triples.
    std::vector<uint8_t> Triples(int count) const;

private:
    int32_t type_;
    int width_;
    int height_;
    std::vector<uint8_t> indices_;
    std::vector<uint8_t> entries_;
};

// Type 16; pixels are red, green, blue, top row first.
class TrueColourPicture : public ImageSource {
public:
    TrueColourPicture(int width, int height, std::vector<uint8_t> pixels);

    int32_t QUORLAN_HOSTCALL GetSize(int32_t, int32_t, int32_t* width, int32_t* height) override;
    int32_t QUORLAN_HOSTCALL GetType(int32_t, int32_t, int32_t* type) override;
    int32_t QUORLAN_HOSTCALL GetPalette(int32_t, int32_t, uint8_t* entries) override;
    int32_t QUORLAN_HOSTCALL GetRow(int32_t, int32_t, int32_t row, uint8_t* buffer) override;

    const std::vector<uint8_t>& Pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

// 256 four-byte entries of random colours, fourth byte random too.
std::vector<uint8_t> RandomEntries(unsigned variant);

}  // namespace quorlan::testing

#endif
