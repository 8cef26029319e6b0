// Writes a composited screen as an RGBA PNG.
#ifndef QUORLAN_CLI_PNG_RGBAPNGWRITER_H
#define QUORLAN_CLI_PNG_RGBAPNGWRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::cli {

// 4 bytes a pixel, rows from the top. Throws a CliError with the display name
// when the file cannot be written.
void WriteRgbaPng(const std::string& path, const std::string& displayName, int32_t width, int32_t height,
                  const std::vector<uint8_t>& rgba);

}  // namespace quorlan::cli

#endif
