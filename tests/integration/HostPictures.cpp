/*
 * Answers the ImageSource calls from pixels held in memory. Both pictures store their top row
 * first but are asked for rows numbered from the bottom, so each GetRow flips the number before
 * copying. The palette picture also packs its one-byte indices to the depth of its type.
 */
#include "tests/integration/HostPictures.h"

#include <cstring>
#include <random>
#include <utility>

#include "tests/support/PictureRows.h"

namespace quorlan::testing {

IndexedPicture::IndexedPicture(int32_t type, int width, int height, std::vector<uint8_t> indices,
                               std::vector<uint8_t> entries)
    : type_(type), width_(width), height_(height), indices_(std::move(indices)), entries_(std::move(entries)) {}

int32_t IndexedPicture::GetSize(int32_t, int32_t, int32_t* width, int32_t* height) {
    *width = width_;
    *height = height_;
    return 1;
}

int32_t IndexedPicture::GetType(int32_t, int32_t, int32_t* type) {
    *type = type_;
    return 1;
}

int32_t IndexedPicture::GetPalette(int32_t, int32_t, uint8_t* entries) {
    // Copies all 256 entries whatever the type, so entries_ must hold at least 1024 bytes.
    std::memcpy(entries, entries_.data(), 1024);
    return 1;
}

int32_t IndexedPicture::GetRow(int32_t, int32_t, int32_t row, uint8_t* buffer) {
    // Row 0 is the bottom one: at height 16 it starts 15 * width_ indices in.
    const auto top = indices_.begin() + static_cast<std::ptrdiff_t>(height_ - 1 - row) * width_;
    const std::vector<uint8_t> packed = PackRow(type_, std::vector<uint8_t>(top, top + width_));
    std::memcpy(buffer, packed.data(), packed.size());
    return 1;
}

std::vector<uint8_t> IndexedPicture::Triples(int count) const {
    std::vector<uint8_t> triples;
    // The end pointer is exclusive, which drops the fourth byte: entry 1 gives bytes 4, 5 and 6. A
    // count above 256 would run past the entries.
    for (int i = 0; i < count; ++i) triples.insert(triples.end(), &entries_[4 * i], &entries_[4 * i + 3]);
    return triples;
}

TrueColourPicture::TrueColourPicture(int width, int height, std::vector<uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {}

int32_t TrueColourPicture::GetSize(int32_t, int32_t, int32_t* width, int32_t* height) {
    *width = width_;
    *height = height_;
    return 1;
}

int32_t TrueColourPicture::GetType(int32_t, int32_t, int32_t* type) {
    *type = kImageTrueColour;
    return 1;
}

// Reports success and leaves the buffer untouched, as this picture has no palette.
int32_t TrueColourPicture::GetPalette(int32_t, int32_t, uint8_t*) { return 1; }

int32_t TrueColourPicture::GetRow(int32_t, int32_t, int32_t row, uint8_t* buffer) {
    // Rows are handed out without padding: a width of 5 gives 15 bytes.
    const size_t rowBytes = static_cast<size_t>(width_) * 3;
    std::memcpy(buffer, pixels_.data() + static_cast<size_t>(height_ - 1 - row) * rowBytes, rowBytes);
    return 1;
}

std::vector<uint8_t> RandomEntries(unsigned variant) {
    // Seeded by variant alone, so the same variant gives the same entries on every run.
    std::mt19937 generator(variant);
    std::vector<uint8_t> entries(1024);
    for (uint8_t& byte : entries) byte = static_cast<uint8_t>(generator());
    return entries;
}

}  // namespace quorlan::testing
