#include "cli/gif/GifLayout.h"

#include <fstream>

namespace quorlan::cli {
namespace {

constexpr int kExtensionIntroducer = 0x21;
constexpr int kImageSeparator = 0x2C;
constexpr int kTrailer = 0x3B;
constexpr int kColourTableFlag = 0x80;
constexpr int kInterlaceFlag = 0x40;

std::streamoff ColourTableBytes(int packed) {
    return (packed & kColourTableFlag) != 0 ? 3 * (std::streamoff{2} << (packed & 0x07)) : 0;
}

// True when the bytes were there to pass over.
bool Skip(std::ifstream& in, std::streamoff bytes) {
    if (bytes == 0) return true;
    in.ignore(bytes);
    return in.gcount() == bytes;
}

// Sub-blocks up to and with their terminator.
bool SkipSubBlocks(std::ifstream& in) {
    for (;;) {
        const int size = in.get();
        if (size == std::char_traits<char>::eof()) return false;
        if (size == 0) return true;
        if (!Skip(in, size)) return false;
    }
}

// Extensions between an image's local table and its minimum code size, which
// the library passes over as it does any extension.
bool SkipExtensionsBeforeImageData(std::ifstream& in) {
    while (in.peek() == kExtensionIntroducer) {
        in.get();
        if (in.get() == std::char_traits<char>::eof() || !SkipSubBlocks(in)) return false;
    }
    return true;
}

}  // namespace

GifLayout ReadGifLayout(const std::string& path) {
    GifLayout layout;
    std::ifstream in(path, std::ios::binary);
    // Signature (6 bytes) and screen descriptor (7), whose packed byte is at 10.
    char header[13];
    if (!in.read(header, sizeof header) || !Skip(in, ColourTableBytes(static_cast<unsigned char>(header[10])))) {
        return layout;
    }
    layout.headerComplete = true;
    for (int byte = in.get(); byte != std::char_traits<char>::eof(); byte = in.get()) {
        if (byte == kTrailer) {
            layout.trailer = true;
            return layout;
        }
        if (byte == kExtensionIntroducer) {
            if (in.get() == std::char_traits<char>::eof() || !SkipSubBlocks(in)) return layout;
        } else if (byte == kImageSeparator) {
            // Position and size (8 bytes), the packed byte, a local table, any
            // extensions, the minimum code size.
            char descriptor[9];
            if (!in.read(descriptor, sizeof descriptor)) return layout;
            const int packed = static_cast<unsigned char>(descriptor[8]);
            layout.interlaced.push_back((packed & kInterlaceFlag) != 0);
            if (!Skip(in, ColourTableBytes(packed)) || !SkipExtensionsBeforeImageData(in) || !Skip(in, 1) ||
                !SkipSubBlocks(in))
                return layout;
            ++layout.imagesComplete;
        }
        // Any other byte is stray, and passed over as the library does.
    }
    return layout;
}

}  // namespace quorlan::cli
