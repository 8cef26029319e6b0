/*
 * Chooses the reader for a frame from the file's first bytes. Both public functions ask KindOf
 * first, which opens the file for its signature alone. The JPEG or PNG reader is then given the
 * same path and starts from the beginning.
 */
#include "cli/picture/PictureReader.h"

#include <fstream>

#include "cli/picture/JpegReader.h"
#include "cli/png/PngReader.h"
#include "cli/support/CliError.h"
#include "cli/support/InputFile.h"

namespace quorlan::cli {
namespace {

enum class FileFormat { Png, Jpeg };

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Start of image, then the first marker's lead byte.
constexpr unsigned char kJpegSignature[] = {0xFF, 0xD8, 0xFF};

// The cast matters where char is signed: there 0x89 would be read as -119 and never match the
// table.
bool StartsWith(const std::string& start, const unsigned char* signature, size_t length) {
    if (start.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(start[i]) != signature[i]) return false;
    }
    return true;
}

FileFormat KindOf(const std::string& path) {
    std::ifstream in(InputSource(path), std::ios::binary);
    char start[sizeof kPngSignature] = {};
    in.read(start, sizeof start);
    // gcount keeps just the bytes really read, so a file shorter than a signature fails the length
    // test in StartsWith.
    const std::string read(start, static_cast<size_t>(in.gcount()));
    if (StartsWith(read, kPngSignature, sizeof kPngSignature)) return FileFormat::Png;
    if (StartsWith(read, kJpegSignature, sizeof kJpegSignature)) return FileFormat::Jpeg;
    throw FileError(path, "not a PNG or JPEG file");
}

}  // namespace

PictureSize ReadPictureSize(const std::string& path) {
    if (KindOf(path) == FileFormat::Jpeg) return ReadJpegSize(path);
    const PngHeader header = ReadPngHeader(path);
    return PictureSize{header.width, header.height};
}

Picture ReadPicture(const std::string& path) {
    return KindOf(path) == FileFormat::Jpeg ? ReadJpeg(path) : ReadPng(path);
}

}  // namespace quorlan::cli
