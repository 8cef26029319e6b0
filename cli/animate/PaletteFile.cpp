/*
 * Loads a palette according to the file's first line: a GIMP header sends the rest of the same
 * stream through the line parser, a PNG signature hands the path to the PNG reader. Both results
 * then pass the same checks for an empty or oversized palette.
 */
#include "cli/animate/PaletteFile.h"

#include <fstream>
#include <sstream>

#include "cli/png/PngReader.h"
#include "cli/support/CliError.h"
#include "cli/support/InputFile.h"

namespace quorlan::cli {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A colour line holds red, green and blue from 0 to 255, then an optional name.
bool ParseColourLine(const std::string& line, Rgb& colour) {
    std::istringstream in(line);
    int red = -1, green = -1, blue = -1;
    if (!(in >> red >> green >> blue)) return false;
    const bool inRange = red >= 0 && red <= 255 && green >= 0 && green <= 255 && blue >= 0 && blue <= 255;
    // An out-of-range number still sets colour, wrapped to a byte, so colour counts only when this
    // returns true: 256 0 0 stores red 0 and returns false.
    colour = Rgb{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
    return inRange;
}

Palette ReadGimpPalette(std::istream& in, const std::string& path) {
    Palette palette;
    std::string line;
    int lineNumber = 1;  // the "GIMP Palette" line has been read
    while (std::getline(in, line)) {
        ++lineNumber;
        // The stream is binary and getline drops only the line feed, so a CRLF file leaves a
        // carriage return here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || StartsWith(line, "#") ||
            StartsWith(line, "Name:") || StartsWith(line, "Columns:")) {
            continue;
        }
        Rgb colour;
        if (!ParseColourLine(line, colour)) {
            throw FileError(path, "line " + std::to_string(lineNumber) +
                                      " is not a colour (three numbers from 0 to 255)");
        }
        palette.push_back(colour);
    }
    return palette;
}

}  // namespace

Palette ReadPaletteFile(const std::string& path) {
    std::ifstream in(InputSource(path), std::ios::binary);
    std::string firstLine;
    std::getline(in, firstLine);
    if (!firstLine.empty() && firstLine.back() == '\r') firstLine.pop_back();

    Palette palette;
    if (firstLine == "GIMP Palette") {
        palette = ReadGimpPalette(in, path);
    } else if (StartsWith(firstLine, "\x89PNG")) {
        // The PNG signature has a line break right after these bytes, so getline stops there. The
        // reader takes the path, not this stream, whose start is already consumed.
        palette = ReadPngPalette(path);
    } else {
        throw FileError(path, "not a palette (expected a GIMP .gpl palette or an indexed PNG)");
    }
    // A GIMP file with nothing but header and comment lines ends up here.
    if (palette.empty()) throw FileError(path, "the palette holds no colour");
    if (palette.size() > kMaxPaletteColours) {
        throw FileError(path, "the palette holds " + std::to_string(palette.size()) +
                                  " colours; a GIF palette holds at most 256");
    }
    return palette;
}

}  // namespace quorlan::cli
