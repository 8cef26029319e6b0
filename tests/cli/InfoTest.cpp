// `quorlan info` on corpus GIFs, against giflib's reading of the same files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

TEST(InfoTest, JsonAgreesWithGiflibOnCorpusFiles) {
    for (const char* name :
         {"wuffs/muybridge.gif", "wuffs/animated-red-blue.gif", "wuffs/hat.gif", "wuffs/artificial-gif/empty-palette.gif",
          "wuffs/artificial-gif/transparent-index.gif", "gif-test-suite/dispose-restore-background.gif",
          "gif-test-suite/dispose-restore-previous.gif", "gif-test-suite/interlace.gif"}) {
        SCOPED_TRACE(name);
        const QuorlanResult run = RunQuorlan({"info", CorpusPath(name), "--json"});
        // Stops here on a failed run, whose output need not be JSON and could make the parser
        // throw.
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json info = nlohmann::json::parse(run.out);
        const DecodedGif gif = DecodeGif(CorpusPath(name));
        EXPECT_EQ(info["file"], CorpusPath(name));
        EXPECT_EQ(info["width"], gif.screenWidth);
        EXPECT_EQ(info["height"], gif.screenHeight);
        EXPECT_EQ(info["images"], gif.frames.size());
        // The decoder gives -1 for a file without a looping extension, and info reports such a
        // file as played once. A count of 0, forever, passes through unchanged.
        EXPECT_EQ(info["loopCount"], gif.loopCount < 0 ? 1 : gif.loopCount);
        // The loop below uses one index for both lists, so their lengths must agree before it
        // starts.
        ASSERT_EQ(info["frames"].size(), gif.frames.size());
        for (size_t i = 0; i < gif.frames.size(); ++i) {
            const nlohmann::json& frame = info["frames"][i];
            const DecodedFrame& expected = gif.frames[i];
            EXPECT_EQ(frame["index"], i);
            EXPECT_EQ(frame["left"], expected.left);
            EXPECT_EQ(frame["top"], expected.top);
            EXPECT_EQ(frame["width"], expected.width);
            EXPECT_EQ(frame["height"], expected.height);
            EXPECT_EQ(frame["paletteSize"], PaletteOf(gif, expected).size());
            // A local table with the same colours as the global one is expected to be reported as
            // not local, so having a local table in the file is not enough.
            EXPECT_EQ(frame["localPalette"], !expected.localTable.empty() && expected.localTable != gif.globalTable);
            // Without a control extension the file states no delay, and info shows the library's
            // own value, so there is nothing in the decoder's reading to compare it with.
            if (expected.hasControl) {
                EXPECT_EQ(frame["delayCentiseconds"], expected.delay);
            }
            EXPECT_EQ(frame["disposal"], expected.disposal);
            EXPECT_EQ(frame["interlaced"], expected.interlaced);
            EXPECT_EQ(frame["transparent"], expected.transparentIndex >= 0);
            // A negative index from the decoder means no transparency. The key must then be
            // absent, not present with some number.
            if (expected.transparentIndex >= 0) {
                EXPECT_EQ(frame["transparentIndex"], expected.transparentIndex);
            } else {
                EXPECT_FALSE(frame.contains("transparentIndex"));
            }
        }
    }
}

// The two assertions on the decoded file guard the premise: if it had either extension, the values
// below would come from the file and not from the library's defaults, one play and 5 cs.
TEST(InfoTest, ShowsWhatTheLibraryReportsForAFileWithoutExtensions) {
    const std::string gif = CorpusPath("wuffs/artificial-gif/empty-palette.gif");
    const DecodedGif decoded = DecodeGif(gif);
    ASSERT_EQ(decoded.loopCount, -1) << "no looping extension";
    ASSERT_FALSE(decoded.frames.at(0).hasControl) << "no graphic control extension";
    const QuorlanResult run = RunQuorlan({"info", gif});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("  looping  1 (play once)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("5 cs (50 ms)"), std::string::npos) << run.out;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the report begins with the path and the screen line.
    EXPECT_EQ(run.out.rfind(gif + "\n  screen   ", 0), 0u) << run.out;
}

// An extension between a local colour table and the image data is passed
// over, as the library passes over it: the file is whole, and says nothing
// of being cut short.
TEST(InfoTest, AnExtensionBeforeTheImageDataIsNoSignOfACutFile) {
    GifBuilder gif;
    // The calls add their blocks in the order written. The screen is 2 x 1, with room for two
    // images of one pixel side by side.
    gif.header().screen(2, 1, WithTable(2)).table(2);
    gif.descriptor(0, 0, 1, 1, WithTable(2)).extension(0xFE, "note").imageData();
    // A plain second image follows the unusual one, so a count of 2 shows that reading went on
    // past the extension and the data after it.
    gif.image(1, 0, 1, 1);
    const QuorlanResult run = RunQuorlan({"info", gif.trailer().write("extension-before-data.gif")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("  images   2\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

// The library counts the images after a trailer too; a file with one was
// written to its end, so nothing after it, whole or cut short, is taken for
// a sign of a cut file, by info or by extract.
TEST(InfoTest, AFileWithATrailerIsNotCutShortWhateverFollowsIt) {
    GifBuilder gif;
    gif.header().screen(2, 1, WithTable(2)).table(2).image(0, 0, 1, 1).trailer();
    struct Case {
        const char* name;
        Bytes bytes;
        const char* images;
    };
    // Each case extends its own copy of the builder, so both start from the same finished file of
    // one image and neither sees what the other added.
    const Case cases[] = {
        {"a whole image after the trailer", GifBuilder(gif).image(1, 0, 1, 1).trailer().bytes(), "  images   2\n"},
        {"an image cut short after the trailer", Cut(GifBuilder(gif).image(1, 0, 1, 1).bytes(), 1), "  images   1\n"},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath("after-the-trailer.gif");
        WriteBytes(path, c.bytes);
        const QuorlanResult info = RunQuorlan({"info", path});
        ASSERT_EQ(info.status, 0) << c.name << ": " << info.err;
        // The image cut short is not counted, which leaves 1, while the whole one makes 2. Neither
        // may cause a warning, hence the empty standard error below.
        EXPECT_NE(info.out.find(c.images), std::string::npos) << c.name << ": " << info.out;
        EXPECT_EQ(info.err, "") << c.name;
        // Both cases extract into the same folder, so the second finds the first one's frames
        // there and would be refused without --force.
        const QuorlanResult extract = RunQuorlan({"extract", path, TempPath("after-the-trailer"), "--force", "-q"});
        EXPECT_EQ(extract.status, 0) << c.name << ": " << extract.err;
        EXPECT_EQ(extract.err, "") << c.name;
    }
}

TEST(InfoTest, PrintsHelpAndTheVersion) {
    const QuorlanResult version = RunQuorlan({"--version"});
    EXPECT_EQ(version.status, 0);
    // QUORLAN_VERSION is joined to its neighbours as a string literal, so the build has to define
    // it with quotes. The match must be at the very start of the output.
    EXPECT_EQ(version.out.rfind("quorlan " QUORLAN_VERSION "\nCopyright (C) ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("free software under the MIT licence"), std::string::npos) << version.out;
    for (const char* command : {"info", "extract", "create", "demo"}) {
        const QuorlanResult help = RunQuorlan({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find(std::string("Usage: quorlan ") + command), std::string::npos) << help.out;
    }
    // The general help has to name the same four commands whose own help was checked above, so a
    // new command belongs in both lists.
    const QuorlanResult help = RunQuorlan({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"info", "extract", "create", "demo"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << help.out;
    }
}

}  // namespace
}  // namespace quorlan::testing
