// Every failure the user can meet: one line on standard error naming the
// file and the problem, a non-zero status, and nothing written or replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/cli/support/FolderNames.h"
#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/OneLineRefusal.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// One row of the table: a command line and how it must fail. In the rows below, status 2 goes with
// arguments that are wrong in themselves or do not suit the frames, and 1 with a file or folder
// that cannot be read, used or written.
struct FailingRun {
    std::vector<std::string> arguments;  // "{D}" stands for the test's folder
    int status;
    // May hold {D} too, as the messages quote paths; it is passed on unexpanded, with the folder
    // beside it.
    std::string problem;  // what follows "quorlan: " on the one line
};

// The rows share one folder of inputs. They run in turn and are held against the same snapshot, so
// a file changed by one run would count against the later ones too.
TEST(ErrorsTest, EachFailureSaysWhatIsWrongAndLeavesEveryFileAsItWas) {
    // A folder of its own: the runs keep their output beside it.
    const std::string d = TempPath("files");
    std::filesystem::create_directories(d);
    // The Make helpers take a name below the temporary folder, so files/a.png is what the table
    // calls {D}/a.png. a.png and b.png agree in size and type, which leaves the number of delays
    // as the only mistake in the --delays 5 row.
    MakeIndexedFrame("files/a.png", 10, 10, 100, 0);
    MakeIndexedFrame("files/b.png", 10, 10, 100, 1);
    MakeRgbFrame("files/rgb.png", 10, 10, 0);
    // True colour like rgb.png but twice as wide, so the pair gets past the rule of one image type
    // and fails on width: 20 pixels against a screen of 10.
    MakeRgbFrame("files/wide.png", 20, 10, 0);
    // Serves as output and input of one run, with --force, to show that the option does not allow
    // an input to be overwritten.
    MakeIndexedFrame("files/frame.gif", 10, 10, 100, 0);  // a PNG, whatever its name says
    WriteBytes(d + "/notes.txt", {'n', 'o', 't', 'e', 's'});
    // The right ending over the wrong bytes: create looks at what an existing output holds, not
    // only at its name, before replacing it.
    WriteBytes(d + "/notes.gif", {'n', 'o', 't', 'e', 's'});
    // An earlier GIF, which create may replace but these runs must not.
    WriteBytes(d + "/out.gif", {'G', 'I', 'F', '8', '9', 'a'});
    // Its one frame of 4 pixels brings image data for 1.
    const std::string damaged = CorpusPath("wuffs/artificial-gif/pixel-data-not-enough.gif");
    // Has 15 frames, numbered 0 to 14, so both 20- and 99 ask for frames past the end. The path
    // comes from the corpus and goes into the rows as it is, without {D}.
    const std::string muybridge = CorpusPath("wuffs/muybridge.gif");
    const std::string zeroWidth = CorpusPath("wuffs/artificial-gif/zero-width-frame.gif");

    const FailingRun cases[] = {
        {{"create", "{D}/out.gif", "{D}/a.png", "{D}/missing.png"},
         1, "{D}/missing.png: cannot open (No such file or directory)"},
        {{"create", "{D}/out.gif", "{D}/notes.txt"}, 1, "{D}/notes.txt: not a PNG or JPEG file"},
        {{"create", "{D}/out.gif", "{D}/a.png", "{D}/rgb.png"},
         1,
         "{D}/rgb.png: all frames must share one image type, but this one is true colour and the first "
         "({D}/a.png) is 256 colours (8-bit indexed)"},
        {{"create", "{D}/out.gif", "{D}/rgb.png", "{D}/wide.png"},
         1, "{D}/wide.png: 20 pixels wide, wider than the first frame ({D}/rgb.png, 10), which sets the screen size"},
        {{"create", "{D}/out.gif", "{D}/a.png", "{D}/b.png", "--delays", "5"},
         2, "--delays: 1 delay for 2 frames; give one per frame"},
        {{"create", "{D}/out.gif", "{D}/rgb.png", "--palette", "optimized"},
         2, "--palette: 'optimized' is not optimised, fixed or a palette file (.gpl or .png)"},
        {{"create", "{D}/out.gif", "{D}/a.png", "--transparent", "300"},
         2, "--transparent: '300' is neither an index from 0 to 255 nor a colour #RRGGBB (see quorlan create --help)"},
        {{"create", "{D}/out.gif", "{D}/a.png", "--palette", "fixed"},
         2, "--palette applies to true-colour frames; {D}/a.png is indexed and keeps its own palette"},
        {{"create", "{D}/out.gif", "{D}/rgb.png", "--palette", "{D}/none.gpl"},
         1, "{D}/none.gpl: cannot open (No such file or directory)"},
        {{"create", "{D}/out.gif", "{D}/rgb.png", "--palette", "{D}/notes.txt"},
         1, "{D}/notes.txt: not a palette (expected a GIMP .gpl palette or an indexed PNG)"},
        {{"create", "{D}/out.gif", "{D}/a.png", "--loop", "2", "--no-loop"},
         2, "--loop excludes --no-loop (see quorlan create --help)"},
        {{"create", "{D}/no-folder/out.gif", "{D}/a.png"},
         1, "{D}/no-folder/out.gif: cannot be written (No such file or directory)"},
        {{"info", "{D}/missing.gif"}, 1, "{D}/missing.gif: cannot open (No such file or directory)"},
        {{"info", "{D}/a.png"}, 1, "{D}/a.png: not a GIF file"},
        {{"extract", "{D}/notes.txt", "{D}/frames"}, 1, "{D}/notes.txt: not a GIF file"},
        {{"extract", damaged, "{D}/frames"}, 1, damaged + ": frame 0 cannot be read (its image data is damaged)"},
        {{"extract", zeroWidth, "{D}/frames"}, 1, zeroWidth + ": frame 0 is 0 x 0 pixels, which a PNG cannot hold"},
        {{"extract", muybridge, "{D}/frames", "--frames", "7-x"},
         2, "--frames: '7-x' is not a frame number or a range such as 3-5, 3- or -5"},
        {{"extract", muybridge, "{D}/frames", "--frames", "20-"},
         2, "--frames: there is no frame 20; the file has 15 frames, numbered from 0"},
        {{"extract", muybridge, "{D}/frames", "--frames", "99"},
         2, "--frames: there is no frame 99; the file has 15 frames, numbered from 0"},
        {{"extract", muybridge, "{D}/notes.txt"}, 1, "{D}/notes.txt: is a file, not a folder"},
        {{"demo", "{D}/out.gif"}, 1, "{D}/out.gif: is a file, not a folder"},
        {{"convert", "{D}/a.png"}, 2, "'convert' is not a command or option (see quorlan --help)"},
        {{"create", "{D}/out.gif"}, 2, "FRAME is required (see quorlan create --help)"},
        // Never overwrite an input: the output's name forgotten, the output among the inputs, an existing
        // file that is not a GIF.
        {{"create", "{D}/a.png", "{D}/b.png"},
         2,
         "the output '{D}/a.png' does not end in .gif; give the GIF to write first, then the frames (see "
         "quorlan create --help)"},
        {{"create", "{D}/frame.gif", "{D}/a.png", "{D}/frame.gif", "--force"},
         1, "{D}/frame.gif: is also an input ({D}/frame.gif); write the GIF to another file"},
        {{"create", "{D}/out.gif", "{D}/rgb.png", "--palette", "{D}/out.gif"},
         1, "{D}/out.gif: is also an input ({D}/out.gif); write the GIF to another file"},
        {{"create", "{D}/notes.gif", "{D}/a.png"},
         1, "{D}/notes.gif: exists and is not a GIF file; give --force to replace it"},
    };
    // Taken after the last input is written and before the first run; a file added to the folder
    // later would look like something a run left behind.
    const std::map<std::string, Bytes> before = Snapshot(d);
    for (const FailingRun& c : cases) {
        std::vector<std::string> arguments;
        std::string command;
        for (const std::string& argument : c.arguments) {
            arguments.push_back(Replace(argument, "{D}", d));
            // The trace keeps {D} as written in the table, so a failure can be found by its row,
            // as in quorlan info {D}/missing.gif. Each argument brings its own leading space.
            command += " " + argument;
        }
        SCOPED_TRACE("quorlan" + command);
        const QuorlanResult run = RunQuorlan(arguments);
        ExpectRefusedInOneLine(run, c.status, c.problem, d, before);
    }
}

}  // namespace
}  // namespace quorlan::testing
