// Writes an indexed PNG row by row, as the rows arrive, so that a frame need
// never be held whole.
#ifndef QUORLAN_CLI_PNG_PNGROWWRITER_H
#define QUORLAN_CLI_PNG_PNGROWWRITER_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/image/Palette.h"

namespace quorlan::cli {

struct PngOutput;

class PngRowWriter {
public:
    // Opens the file and writes the chunks before the pixels: the palette as
    // given and, with a transparent index it holds, a tRNS chunk making that
    // entry transparent. Throws a CliError with the display name.
    PngRowWriter(const std::string& path, const std::string& displayName, int32_t width, int32_t height,
                 int bitsPerPixel, const Palette& palette, std::optional<uint8_t> transparentIndex);
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    // The next row from the top, packed at the depth. After a failure the
    // rest are passed over; Finish reports it.
    void WriteRow(const uint8_t* row);
    // Ends the file; throws a CliError with the display name and libpng's or
    // the system's reason when any of it could not be written.
    void Finish();

private:
    std::string displayName_;
    std::unique_ptr<PngOutput> out_;
    bool failed_ = false;
};

}  // namespace quorlan::cli

#endif
