// `quorlan optimise` on real GIFs of the corpus: what giflib's decoding shows,
// composited as browsers do, is the same before and after, pixel for pixel
// and hundredth for hundredth, and the file is no larger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/cli/support/FolderNames.h"
#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/OneLineRefusal.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/cli/support/ShownPictures.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Animations of the corpus whose frames fit a palette each.
const char* const kAnimations[] = {
    "gif-test-suite/animation.gif",         "gif-test-suite/animation-no-delays.gif",
    "gif-test-suite/dispose-keep.gif",      "gif-test-suite/dispose-restore-previous.gif",
    "gif-test-suite/dispose-restore-background.gif", "gif-test-suite/images-combine.gif",
    "gif-test-suite/images-overlap.gif",    "wuffs/animated-red-blue.gif",
    "wuffs/muybridge.gif",                  "wuffs/artificial-gif/frame-out-of-bounds.gif",
    "wuffs/artificial-gif/transparent-index.gif",
};

// Checks a rewritten GIF against its source in two ways: the composited pictures, then the screen
// size and loop count read from the decoded file. The pictures are compared inside EXPECT_TRUE, so
// a mismatch is reported as a plain false and not as a dump of pixels. Each check is an EXPECT, so
// the caller's own size check still runs after a failure here.
void ExpectShowsTheSame(const std::string& in, const std::string& out) {
    EXPECT_TRUE(ShownPictures(out) == ShownPictures(in));
    const DecodedGif before = DecodeGif(in), after = DecodeGif(out);
    EXPECT_EQ(after.screenWidth, before.screenWidth);
    EXPECT_EQ(after.screenHeight, before.screenHeight);
    // No looping extension and one of 1 both play once.
    EXPECT_EQ(after.loopCount == -1 ? 1 : after.loopCount, before.loopCount == -1 ? 1 : before.loopCount);
}

TEST(OptimiseTest, ShowsWhatTheInputShowsInNoMoreBytes) {
    for (const char* name : kAnimations) {
        SCOPED_TRACE(name);
        const std::string in = CorpusPath(name), out = TempPath("optimised.gif");
        const QuorlanResult run = RunQuorlan({"optimise", "-q", in, out});
        ASSERT_EQ(run.status, 0) << run.err;
        ExpectShowsTheSame(in, out);
        // Equal size passes, since a file the optimiser cannot improve may come out as large as it
        // went in. The next test asks for a strictly smaller file.
        EXPECT_LE(std::filesystem::file_size(out), std::filesystem::file_size(in));
    }
}

// Written whole by create, the frames leave the optimiser room: the new
// coding is what is written, and it still shows the same, looping as often.
TEST(OptimiseTest, FramesWrittenWholeAreCutDown) {
    for (const char* name : {"gif-test-suite/dispose-restore-previous.gif", "wuffs/animated-red-blue.gif"}) {
        SCOPED_TRACE(name);
        const std::string whole = TempPath("whole.gif"), out = TempPath("optimised.gif");
        // A loop count of 3 matters here: ExpectShowsTheSame treats a missing count and 1 as
        // equal, so an input that played once could lose its looping extension unnoticed.
        ASSERT_EQ(RunQuorlan({"create", "-q", whole, CorpusPath(name), "--no-optimise", "--loop", "3"}).status, 0);
        const QuorlanResult run = RunQuorlan({"optimise", "-q", whole, out});
        ASSERT_EQ(run.status, 0) << run.err;
        // Together with the strict size comparison below, this rules out that the input was merely
        // copied through: a copy would show the same pictures but have the same size.
        EXPECT_EQ(run.out.find("kept as it was"), std::string::npos) << run.out;
        ExpectShowsTheSame(whole, out);
        EXPECT_LT(std::filesystem::file_size(out), std::filesystem::file_size(whole));
    }
}

TEST(OptimiseTest, InPlaceReplacesTheInputOnlyWhenAsked) {
    const std::string gif = TempPath("in-place.gif"), whole = TempPath("whole.gif");
    ASSERT_EQ(RunQuorlan({"create", "-q", whole, CorpusPath("wuffs/animated-red-blue.gif"), "--no-optimise"}).status,
              0);
    // The copy is what gets overwritten; whole.gif stays as the reference for both the pictures
    // and the size afterwards.
    std::filesystem::copy_file(whole, gif);
    // Input and output are the same path. Without --in-place this call is refused with status 1,
    // which the first case of EachRefusalSaysWhatIsWrongInOneLine covers.
    const QuorlanResult run = RunQuorlan({"optimise", "-q", "--in-place", gif, gif});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectShowsTheSame(whole, gif);
    EXPECT_LT(std::filesystem::file_size(gif), std::filesystem::file_size(whole));
}

// --lossy moves no channel of a shown pixel further than N/2 and leaves
// every alpha as it was; --colours makes one palette of at most N entries,
// also for a file whose frames show too many colours to be kept exact.
TEST(OptimiseTest, LossyAndColoursTradeExactnessForSize) {
    const std::string whole = TempPath("whole.gif");
    ASSERT_EQ(RunQuorlan({"create", "-q", whole, CorpusPath("wuffs/muybridge.gif"), "--no-optimise"}).status, 0);
    const std::string exact = TempPath("exact.gif"), lossy = TempPath("lossy.gif");
    ASSERT_EQ(RunQuorlan({"optimise", "-q", whole, exact}).status, 0);
    const QuorlanResult run = RunQuorlan({"optimise", "-q", whole, lossy, "--lossy", "60"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Measured against the exact optimisation and not against whole.gif, so the saving has to come
    // from --lossy and not from cutting the frames down.
    EXPECT_LT(std::filesystem::file_size(lossy), std::filesystem::file_size(exact));
    const std::vector<ShownPicture> before = ShownPictures(whole), after = ShownPictures(lossy);
    // This must be an ASSERT: the loop indexes both lists by the length of the first, and the same
    // holds for the two rgba buffers inside it.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].delay, before[i].delay);
        ASSERT_EQ(after[i].rgba.size(), before[i].rgba.size());
        int farthest = 0;
        for (size_t at = 0; at < before[i].rgba.size(); ++at) {
            const int difference = std::abs(int{after[i].rgba[at]} - int{before[i].rgba[at]});
            // Four bytes make a pixel, so offsets 3, 7, 11 and so on are alpha. They must not
            // differ at all, and therefore add nothing to farthest.
            if (at % 4 == 3) {
                ASSERT_EQ(difference, 0) << "alpha of frame " << i;
            }
            farthest = std::max(farthest, difference);
        }
        // With --lossy 60 the bound is 60 / 2 = 30, so a channel of 100 may come back as anything
        // from 70 to 130.
        EXPECT_LE(farthest, 30) << "frame " << i;
    }

    const std::string many = CorpusPath("gif-test-suite/high-color.gif"), reduced = TempPath("reduced.gif");
    // First shows that the file is refused without --colours, so that the successes below are owed
    // to the option. The wording of the refusal is checked in the next test.
    EXPECT_NE(RunQuorlan({"optimise", "-q", many, TempPath("refused.gif")}).status, 0);
    for (const int colours : {256, 16}) {
        SCOPED_TRACE(colours);
        ASSERT_EQ(RunQuorlan({"optimise", "-q", many, reduced, "--colours", std::to_string(colours)}).status, 0);
        const DecodedGif gif = DecodeGif(reduced);
        // The table is counted in bytes, three to an entry: at most 768 for 256 colours and 48 for
        // 16.
        EXPECT_LE(gif.globalTable.size(), 3u * static_cast<size_t>(colours));
        // Only the number of pictures is compared, because fewer colours necessarily change the
        // pixels.
        EXPECT_EQ(ShownPictures(reduced).size(), ShownPictures(many).size());
    }
}

TEST(OptimiseTest, EachRefusalSaysWhatIsWrongInOneLine) {
    const std::string d = TempPath("refusals");
    std::filesystem::create_directories(d);
    WriteBytes(d + "/in.gif", ReadBytes(CorpusPath("wuffs/muybridge.gif")));
    // The relative target is resolved from the link's own folder, so link.gif and in.gif are one
    // file under two names. The case using it fails if input and output are compared merely as
    // path strings.
    std::filesystem::create_symlink("in.gif", d + "/link.gif");
    WriteBytes(d + "/notes.gif", {'n', 'o', 't', 'e', 's'});
    WriteBytes(d + "/cut.gif", Cut(ReadBytes(CorpusPath("wuffs/muybridge.gif")), 9800));
    WriteBytes(d + "/bad.gif", ReadBytes(CorpusPath("gif-test-suite/invalid-code.gif")));
    WriteBytes(d + "/many.gif", ReadBytes(CorpusPath("gif-test-suite/high-color.gif")));
    // Taken after the last input is written and before the first run, so that it describes the
    // folder as every refusal has to leave it.
    const std::map<std::string, Bytes> before = Snapshot(d);
    const struct {
        std::vector<std::string> arguments;  // "{D}" stands for the test's folder
        // 1 when a file is refused, 2 when the command line itself is wrong, as with an output
        // name ending in .png.
        int status;
        std::string problem;  // what follows "quorlan: " on the one line
    } cases[] = {
        {{"{D}/in.gif", "{D}/in.gif"},
         1, "{D}/in.gif: is the input ({D}/in.gif); give --in-place to replace it, or write the GIF to another file"},
        {{"{D}/link.gif", "{D}/in.gif"},
         1, "{D}/in.gif: is the input ({D}/link.gif); give --in-place to replace it, or write the GIF to another "
            "file"},
        {{"{D}/notes.gif", "{D}/out.gif"}, 1, "{D}/notes.gif: not a GIF file"},
        {{"{D}/cut.gif", "{D}/out.gif"}, 1, "{D}/cut.gif: damaged GIF file (it ends inside its header)"},
        {{"{D}/bad.gif", "{D}/out.gif"}, 1, "{D}/bad.gif: frame 0 cannot be read (its image data is damaged)"},
        {{"{D}/many.gif", "{D}/out.gif"},
         1, "{D}/many.gif frame 0: shows more colours at once than a frame's palette holds (256, or 255 beside "
            "transparent pixels), so it cannot be kept exact (--colours N makes one palette anew)"},
        {{"{D}/in.gif", "{D}/out.png"},
         2, "the output '{D}/out.png' does not end in .gif (see quorlan optimise --help)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"optimise"};
        for (std::string argument : c.arguments) {
            // rfind with position 0 matches at the start only, and substr(3) drops the three
            // characters of "{D}": "{D}/in.gif" becomes the folder followed by "/in.gif". The
            // expected problem keeps its placeholders and is passed on together with the folder.
            if (argument.rfind("{D}", 0) == 0) argument = d + argument.substr(3);
            arguments.push_back(argument);
        }
        SCOPED_TRACE(arguments[1]);
        ExpectRefusedInOneLine(RunQuorlan(arguments), c.status, c.problem, d, before);
    }
}

}  // namespace
}  // namespace quorlan::testing
