/*
 * Checks that a GIMP text palette and an indexed PNG are both read into a list of colours in file
 * order, and that other input is refused with an error naming the file. Text palettes are written
 * to a temporary file whose path goes to the reader. For refusals the thrown CliError is turned
 * into a string, empty if nothing was thrown, and compared with the path, a colon and the problem.
 */
#include "cli/animate/PaletteFile.h"

#include <gtest/gtest.h>

#include "cli/support/CliError.h"
#include "tests/cli/support/PngFiles.h"
#include "tests/support/TestFiles.h"

namespace quorlan::cli {
namespace {

using quorlan::testing::TempPath;

std::string Write(const std::string& name, const std::string& text) {
    const std::string path = TempPath(name);
    quorlan::testing::WriteBytes(path, quorlan::testing::Bytes(text.begin(), text.end()));
    return path;
}

std::string ProblemWith(const std::string& path) {
    try {
        ReadPaletteFile(path);
    } catch (const CliError& error) {
        return error.what();
    }
    return "";
}

TEST(PaletteFileTest, ReadsAGimpPaletteSkippingItsHeaderLinesAndComments) {
    // Mixes what the parser has to put up with: CRLF line ends, an empty line, leading spaces, a
    // tab before the name, a colour without a name and a name of several words.
    const std::string path = Write("warm.gpl",
                                   "GIMP Palette\r\n"
                                   "Name: Warm\r\n"
                                   "Columns: 4\r\n"
                                   "# a comment\r\n"
                                   "\r\n"
                                   "255   0   0\tRed\r\n"
                                   "  0 128 255\r\n"
                                   "  1   2   3 three words name\r\n");
    EXPECT_EQ(ReadPaletteFile(path), (Palette{{255, 0, 0}, {0, 128, 255}, {1, 2, 3}}));
}

TEST(PaletteFileTest, ReadsThePaletteOfAnIndexedPng) {
    const std::string path = TempPath("palette.png");
    quorlan::testing::WriteIndexedPng(path, 2, 1, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, {0, 2});
    // The two pixels use entries 0 and 2 only, yet entry 1 is expected too: the palette comes from
    // the PNG's table, not from the colours in use.
    EXPECT_EQ(ReadPaletteFile(path), (Palette{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}));
}

TEST(PaletteFileTest, RefusesWhatIsNotAPaletteOfOneTo256Colours) {
    std::string tooMany = "GIMP Palette\n";
    // One more than the limit of 256. The lines are all alike, so it is entries that are counted,
    // not distinct colours.
    for (int i = 0; i < 257; ++i) tooMany += "1 2 3\n";
    const struct {
        std::string path;
        std::string problem;
    } cases[] = {
        {Write("notes.txt", "just some words\n"), "not a palette (expected a GIMP .gpl palette or an indexed PNG)"},
        {Write("empty.gpl", "GIMP Palette\nName: none\n"), "the palette holds no colour"},
        {Write("many.gpl", tooMany), "the palette holds 257 colours; a GIF palette holds at most 256"},
        {Write("word.gpl", "GIMP Palette\n1 2 3\nred green blue\n"),
         "line 3 is not a colour (three numbers from 0 to 255)"},
        {Write("range.gpl", "GIMP Palette\n1 2 256\n"), "line 2 is not a colour (three numbers from 0 to 255)"},
        {Write("short.gpl", "GIMP Palette\n1 2\n"), "line 2 is not a colour (three numbers from 0 to 255)"},
        {TempPath("missing.gpl"), "cannot open (No such file or directory)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProblemWith(c.path), c.path + ": " + c.problem);
}

}  // namespace
}  // namespace quorlan::cli
