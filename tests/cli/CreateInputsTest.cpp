// `quorlan create` from JPEG frames mixed with PNG ones, from a folder, and
// through standard input and output; the GIFs checked with giflib.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/support/ColourError.h"
#include "tests/cli/support/FolderNames.h"
#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/JpegFiles.h"
#include "tests/cli/support/OneLineRefusal.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/cli/support/ShownPictures.h"
#include "tests/cli/support/StandardStreamsRun.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// The --max-pixels cases below depend on the product: 30 x 20 = 600 pixels, one more than their
// limit of 599. The expected messages also spell out these sizes, so a change here has to be made
// there too.
constexpr uint32_t kWidth = 30;
constexpr uint32_t kHeight = 20;

// A JPEG of the smooth pattern and the colours that went in.
FrameFile MakeJpegFrame(const std::string& name, const JpegRecipe& recipe, int shift) {
    FrameFile frame{TempPath(name), kWidth, kHeight, {}, {}, SmoothRgb(kWidth, kHeight, shift)};
    std::vector<uint8_t> samples = frame.rgb;
    // A grey JPEG takes one sample per pixel, for which the red values serve. The frame's rgb is
    // then rewritten to what a reader should get back, that grey in all three channels: bytes 3, 4
    // and 5 all become samples[1]. Without this the frame would be compared with colours that
    // never went into the file.
    if (recipe.colours == JpegColours::Grey) {
        samples.clear();
        for (size_t i = 0; i < frame.rgb.size(); i += 3) samples.push_back(frame.rgb[i]);
        for (size_t i = 0; i < frame.rgb.size(); ++i) frame.rgb[i] = samples[i / 3];
    }
    WriteJpeg(frame.path, kWidth, kHeight, recipe, samples);
    return frame;
}

// Gives 3 bytes per pixel, 600 * 3 = 1800 in all, in the same layout as FrameFile's rgb, so it
// serves both as input for the writers and as the expected picture for ErrorOf.
std::vector<uint8_t> Flat(Colour colour) {
    std::vector<uint8_t> rgb;
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    return rgb;
}

// A JPEG of one colour, which comes back almost exactly.
void MakeFlatJpeg(const std::string& name, Colour colour) {
    WriteJpeg(TempPath(name), kWidth, kHeight, JpegRecipe{}, Flat(colour));
}

// The 3 is the number of samples per pixel. PNG loses nothing, so the returned rgb is exactly what
// the file holds.
FrameFile MakePngFrame(const std::string& name, int shift) {
    FrameFile frame{TempPath(name), kWidth, kHeight, {}, {}, SmoothRgb(kWidth, kHeight, shift)};
    WriteSamplesPng(frame.path, kWidth, kHeight, 3, frame.rgb);
    return frame;
}

void MakeFlatPng(const std::string& name, Colour colour) {
    WriteSamplesPng(TempPath(name), kWidth, kHeight, 3, Flat(colour));
}

// Takes a folder as well as files in frames, since both stand in the same place on the command
// line.
std::vector<std::string> Create(const std::string& out, const std::vector<std::string>& frames) {
    std::vector<std::string> arguments{"create", out};
    arguments.insert(arguments.end(), frames.begin(), frames.end());
    arguments.push_back("--no-optimise");  // whole frames, each checked as stored
    return arguments;
}

// The length is the number of bytes kept, not the number removed. Callers pass less than the
// file's size, because resize would fill up a shorter file with zero bytes.
Bytes Cut(const std::string& path, size_t length) {
    Bytes bytes = ReadBytes(path);
    bytes.resize(length);
    return bytes;
}

TEST(CreateInputsTest, MixesPngAndJpegFramesOfEveryKind) {
    // The shifts differ, so a frame stored in the wrong place is compared with a pattern other
    // than its own.
    const std::vector<FrameFile> frames{
        MakePngFrame("png.png", 0),
        MakeJpegFrame("baseline.jpg", JpegRecipe{JpegColours::Colour, false, false, 95}, 10),
        MakeJpegFrame("progressive.jpg", JpegRecipe{JpegColours::Colour, true, true, 95}, 20),
        MakeJpegFrame("grey.jpg", JpegRecipe{JpegColours::Grey, false, false, 95}, 30),
        MakeJpegFrame("grey-progressive.jpeg", JpegRecipe{JpegColours::Grey, true, false, 95}, 40),
    };
    std::vector<std::string> paths;
    for (const FrameFile& frame : frames) paths.push_back(frame.path);
    const std::string out = TempPath("mixed.gif");
    const QuorlanResult run = RunQuorlan(Create(out, paths));
    ASSERT_EQ(run.status, 0) << run.err;
    // The summary on standard output is checked as a whole, with the size taken from the file just
    // written, so the file must be complete when the line is printed.
    EXPECT_EQ(run.out, out + ": 5 frames, " + std::to_string(std::filesystem::file_size(out)) + " bytes\n");

    const DecodedGif gif = DecodeGif(out);
    EXPECT_EQ(gif.screenWidth, static_cast<int>(kWidth));
    EXPECT_EQ(gif.screenHeight, static_cast<int>(kHeight));
    // Has to stop the test if it fails, since the loop below uses the index of each input to reach
    // into gif.frames.
    ASSERT_EQ(gif.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(frames[i].path);
        EXPECT_EQ(gif.frames[i].width, static_cast<int>(kWidth));
        EXPECT_EQ(gif.frames[i].height, static_cast<int>(kHeight));
        // What JPEG loses and the shared palette of 256 colours, together.
        const ColourError error = ErrorOf(gif.frames[i].indices, PaletteOf(gif, gif.frames[i]), frames[i].rgb);
        // The mean catches a picture that is off as a whole, and the largest error a few pixels
        // that are far off, which a mean over 600 pixels would hide.
        EXPECT_LT(error.mean, 4.0);
        EXPECT_LT(error.largest, 20);
    }
}

TEST(CreateInputsTest, AFolderGivesItsFramesInNaturalNameOrder) {
    const std::string folder = TempPath("numbered");
    std::filesystem::create_directories(folder);
    const Colour red{220, 20, 20}, green{20, 200, 40}, blue{30, 30, 210}, yellow{230, 220, 30};
    // Made out of order, with names that sort otherwise as plain text.
    MakeFlatPng("numbered/frame10.png", yellow);
    MakeFlatJpeg("numbered/frame2.jpg", green);
    MakeFlatPng("numbered/frame1.png", red);
    // The upper-case extension must be recognised too.
    MakeFlatJpeg("numbered/frame3.JPEG", blue);
    // Must be passed over without an error: four frames are expected from a folder of five files.
    WriteBytes(folder + "/notes.txt", {'n', 'o', 't', 'e', 's'});

    const std::string out = TempPath("numbered.gif");
    const QuorlanResult run = RunQuorlan(Create(out, {folder}));
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedGif gif = DecodeGif(out);
    // Natural order compares the numbers in the names: 1, 2, 3, 10. Plain text order would put
    // frame10 straight after frame1 and give red, yellow, green, blue.
    const Colour expected[] = {red, green, blue, yellow};
    ASSERT_EQ(gif.frames.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Every two of the four colours differ by at least 170 in some channel, so the limit of 8
        // leaves room for JPEG's losses without letting one frame pass for another.
        EXPECT_LT(ErrorOf(gif.frames[i].indices, PaletteOf(gif, gif.frames[i]), Flat(expected[i])).largest, 8)
            << "frame " << i;
    }
}

TEST(CreateInputsTest, StandardOutputAndInputCarryTheSameBytesAsFiles) {
    const FrameFile png = MakeRgbFrame("streamed.png", kWidth, kHeight, 0);
    const FrameFile jpeg = MakeJpegFrame("streamed.jpg", JpegRecipe{}, 50);
    const std::string fromFiles = TempPath("from-files.gif");
    // The GIFs made from named files are the reference. Both orders are needed, because one case
    // below reads the JPEG from standard input as the first frame.
    ASSERT_EQ(RunQuorlan({"create", fromFiles, png.path, jpeg.path}).status, 0);
    const std::string fromFilesReversed = TempPath("from-files-reversed.gif");
    ASSERT_EQ(RunQuorlan({"create", fromFilesReversed, jpeg.path, png.path}).status, 0);
    const Bytes expected = ReadBytes(fromFiles);
    const Bytes expectedReversed = ReadBytes(fromFilesReversed);

    // The first \"-\" after create stands for standard output and a later one for the frame from
    // standard input, so two in a row are not a repeated argument. The gif member is a reference,
    // so expected and expectedReversed must outlive the array.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        Bytes input;
        const Bytes& gif;
    } cases[] = {
        {"to standard output", {"create", "-", png.path, jpeg.path}, {}, expected},
        {"a PNG from standard input", {"create", "-", "-", jpeg.path}, ReadBytes(png.path), expected},
        {"a JPEG from standard input", {"create", "-", png.path, "-"}, ReadBytes(jpeg.path), expected},
        {"a JPEG from standard input first", {"create", "-", "-", png.path}, ReadBytes(jpeg.path), expectedReversed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StandardStreams streams;
        streams.input = c.input;
        const QuorlanResult run = RunQuorlanWith(c.arguments, streams);
        ASSERT_EQ(run.status, 0) << run.err;
        // The GIF itself goes to standard output here, so a message could only appear on standard
        // error, and none is expected.
        EXPECT_EQ(run.err, "");
        // Compares the complete output, so even one line of text mixed into the GIF would fail.
        EXPECT_TRUE(Bytes(run.out.begin(), run.out.end()) == c.gif) << "not the file's bytes";
    }
    // Into a file as well.
    StandardStreams streams;
    streams.input = ReadBytes(png.path);
    const std::string fromInput = TempPath("from-input.gif");
    ASSERT_EQ(RunQuorlanWith({"create", fromInput, "-", jpeg.path}, streams).status, 0);
    EXPECT_TRUE(ReadBytes(fromInput) == expected);
}

// Every command reads "-" as it reads any input that comes once.
TEST(CreateInputsTest, InfoReadsAGifFromStandardInput) {
    const std::string gif = TempPath("for-info.gif");
    ASSERT_EQ(RunQuorlan({"create", gif, MakePngFrame("for-info.png", 0).path}).status, 0);
    const QuorlanResult fromFile = RunQuorlan({"info", gif, "--json"});
    StandardStreams streams;
    streams.input = ReadBytes(gif);
    const QuorlanResult fromInput = RunQuorlanWith({"info", "-", "--json"}, streams);
    ASSERT_EQ(fromInput.status, 0) << fromInput.err;
    // The two reports may differ only in the name of the input, so the quoted \"-\" is replaced by
    // the quoted path before they are compared. This works as long as the path holds no character
    // that JSON would escape.
    EXPECT_EQ(Replace(fromInput.out, "\"-\"", "\"" + gif + "\""), fromFile.out);
}

TEST(CreateInputsTest, AFailedRunWritesNothingToStandardOutputAndLeavesNoTemporary) {
    const FrameFile png = MakeRgbFrame("before-damage.png", kWidth, kHeight, 0);
    const FrameFile jpeg = MakeJpegFrame("to-damage.jpg", JpegRecipe{}, 0);
    // Half of the file keeps the start of the JPEG, so it is still accepted as one when it is
    // opened.
    const std::string damaged = WriteTemp("cut.jpg", Cut(jpeg.path, ReadBytes(jpeg.path).size() / 2));
    // A folder of its own, empty at the start, so that a temporary file left by the run would be
    // the one name found in it at the end.
    const std::string temporaries = TempPath("temporaries");
    std::filesystem::create_directories(temporaries);
    StandardStreams streams;
    streams.temporaryFolder = temporaries;
    // The damage shows only once the pixels are read, after the first frame was written.
    const QuorlanResult run = RunQuorlanWith({"create", "-", png.path, damaged}, streams);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorlan: " + damaged + ": unreadable JPEG (Premature end of JPEG file)\n");
    // The first frame had already been dealt with when the second failed, yet nothing may have
    // come out: the GIF goes to standard output only once it is complete, so a reader of the pipe
    // never gets half of one.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(NamesIn(temporaries), std::vector<std::string>{});
}

TEST(CreateInputsTest, AFullStandardOutputIsAFailure) {
    const FrameFile png = MakePngFrame("for-full.png", 0);
    StandardStreams streams;
    // On Linux, /dev/full fails each write with the error for a full disk, which is where the text
    // in brackets comes from. The run must end with status 1 although the GIF itself could be
    // made.
    streams.outputFile = "/dev/full";
    const QuorlanResult run = RunQuorlanWith({"create", "-", png.path}, streams);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorlan: standard output: cannot be written (No space left on device)\n");
}

// A GIF as the one frame gives its frames as a viewer shows them, with their
// delays unless --delay or --delays says otherwise; few colours come through
// exactly.
TEST(CreateInputsTest, AGifGivesItsFramesAsAViewerShowsThem) {
    for (const char* name : {"gif-test-suite/dispose-keep.gif", "gif-test-suite/dispose-restore-previous.gif",
                             "gif-test-suite/dispose-none.gif", "gif-test-suite/transparent.gif"}) {
        SCOPED_TRACE(name);
        const std::string gif = CorpusPath(name), out = TempPath("again.gif");
        const QuorlanResult run = RunQuorlan({"create", "-q", out, gif});
        ASSERT_EQ(run.status, 0) << run.err;
        // Compares the pictures as composited, not the stored frames: this run may optimise, so
        // the new file can store its frames differently and still show the same.
        EXPECT_TRUE(ShownPictures(out) == ShownPictures(gif));
    }
    const std::string gif = CorpusPath("wuffs/animated-red-blue.gif"), out = TempPath("slow.gif");
    const size_t frames = DecodeGif(gif).frames.size();
    // The --delay value has to win over the delays stored in the GIF.
    ASSERT_EQ(RunQuorlan({"create", "-q", out, gif, "--delay", "7"}).status, 0);
    const std::vector<ShownPicture> shown = ShownPictures(out);
    int total = 0;
    for (const ShownPicture& picture : shown) total += picture.delay;
    // The delays are added up, so the check does not depend on how many pictures the time is
    // divided among. A GIF of 3 frames would have to give 3 * 7 = 21.
    EXPECT_EQ(total, static_cast<int>(7 * frames));
}

TEST(CreateInputsTest, EachFailureSaysWhatIsWrongInOneLine) {
    const std::string d = TempPath("inputs");
    // Also creates the folder d itself, which has to exist before the files below are written into
    // it.
    std::filesystem::create_directories(d + "/empty");
    std::filesystem::create_directories(d + "/others");
    WriteBytes(d + "/others/notes.txt", {'n'});
    MakeIndexedFrame("inputs/indexed.png", kWidth, kHeight, 16, 0);
    // With a width of 10 this is narrower than frame.jpg, so as the first frame it sets a screen
    // that the 30 pixels of the JPEG do not fit.
    MakeRgbFrame("inputs/narrow.png", 10, kHeight, 0);
    const FrameFile jpeg = MakeJpegFrame("inputs/frame.jpg", JpegRecipe{}, 0);
    WriteBytes(d + "/cut.jpg", Cut(jpeg.path, 100));
    // CMYK has four samples per pixel, hence 8 * 8 * 4 values.
    WriteJpeg(d + "/cmyk.jpg", 8, 8, JpegRecipe{JpegColours::Cmyk, false, false, 90},
              std::vector<uint8_t>(8 * 8 * 4, 9));
    // The signature and the screen descriptor take 13 bytes, so 20 bytes end soon after them, and
    // the expected message places the end inside the header.
    WriteBytes(d + "/cut.gif", Cut(CorpusPath("wuffs/muybridge.gif"), 20));
    WriteBytes(d + "/bad.gif", ReadBytes(CorpusPath("gif-test-suite/invalid-code.gif")));
    WriteBytes(d + "/moving.gif", ReadBytes(CorpusPath("wuffs/muybridge.gif")));
    // Taken after the last input has been written and before the first run, so that the inputs do
    // not count as changes but an out.gif left by a refused run does.
    const std::map<std::string, Bytes> before = Snapshot(d);
    const std::string kNoFrames = "is a folder without PNG or JPEG files (.png, .jpg, .jpeg)";

    // Status 1 stands for an input that cannot be used and status 2 for a command line that makes
    // no sense, such as two frames from standard input. Where two frames are given, the first sets
    // the screen size and image type, and the message blames the later one that does not fit. With
    // --delays 5,5 the folder without pictures is still what gets reported, not the number of
    // delays.
    const struct {
        std::vector<std::string> arguments;  // "{D}" stands for the test's folder
        int status;
        std::string problem;  // what follows "quorlan: " on the one line
    } cases[] = {
        {{"create", "{D}/out.gif", "{D}/cut.gif"}, 1, "{D}/cut.gif: damaged GIF file (it ends inside its header)"},
        {{"create", "{D}/out.gif", "{D}/bad.gif"},
         1, "{D}/bad.gif: frame 0 cannot be read (its image data is damaged)"},
        {{"create", "{D}/out.gif", "{D}/moving.gif", "--max-pixels", "599"},
         1, "{D}/moving.gif: the screen (held whole to composite): 30 x 20 pixels is more than the limit of 599 pixels "
            "(--max-pixels)"},
        {{"create", "{D}/out.gif", "{D}/frame.jpg", "{D}/cut.jpg"},
         1, "{D}/cut.jpg: unreadable JPEG (Premature end of JPEG file)"},
        {{"create", "{D}/out.gif", "{D}/cmyk.jpg"},
         1, "{D}/cmyk.jpg: is a CMYK JPEG; only colour (RGB) and greyscale JPEGs can be frames"},
        {{"create", "{D}/out.gif", "{D}/frame.jpg", "--max-pixels", "599"},
         1, "{D}/frame.jpg: 30 x 20 pixels is more than the limit of 599 pixels (--max-pixels)"},
        {{"create", "{D}/out.gif", "{D}/narrow.png", "{D}/frame.jpg"},
         1,
         "{D}/frame.jpg: 30 pixels wide, wider than the first frame ({D}/narrow.png, 10), which sets the screen "
         "size"},
        {{"create", "{D}/out.gif", "{D}/indexed.png", "{D}/frame.jpg"},
         1,
         "{D}/frame.jpg: all frames must share one image type, but this one is true colour and the first "
         "({D}/indexed.png) is 16 colours (4-bit indexed)"},
        {{"create", "{D}/out.gif", "{D}/empty"}, 1, "{D}/empty: " + kNoFrames},
        {{"create", "{D}/out.gif", "{D}/others"}, 1, "{D}/others: " + kNoFrames},
        {{"create", "{D}/out.gif", "{D}/frame.jpg", "{D}/others", "--delays", "5,5"}, 1, "{D}/others: " + kNoFrames},
        {{"create", "{D}/out.gif", "-", "-"}, 2, "standard input (-) can be only one of the frames"},
        {{"create", "{D}/out.gif", "-"}, 1, "-: not a PNG or JPEG file"},  // nothing came in
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments;
        std::string command;
        for (const std::string& argument : c.arguments) {
            // Fills the folder into the arguments only; the expected problem is handed on with {D}
            // still in it, together with d.
            arguments.push_back(Replace(argument, "{D}", d));
            command += " " + argument;
        }
        SCOPED_TRACE("quorlan" + command);
        const QuorlanResult run = RunQuorlan(arguments);
        ExpectRefusedInOneLine(run, c.status, c.problem, d, before);
    }
}

TEST(CreateInputsTest, RefusesATerminalForStandardInputOrOutput) {
    const FrameFile png = MakeRgbFrame("for-terminal.png", kWidth, kHeight, 0);
    StandardStreams outputTerminal;
    // Only one stream is a terminal in each half of this test, so each message can be traced to
    // its own stream.
    outputTerminal.outputTerminal = true;
    const QuorlanResult toTerminal = RunQuorlanWith({"create", "-", png.path}, outputTerminal);
    // Counts as misuse of the command line, status 2, even though the PNG itself could be read.
    EXPECT_EQ(toTerminal.status, 2);
    EXPECT_EQ(toTerminal.err,
              "quorlan: standard output (-) is a terminal; redirect it to a file or a pipe, or give the GIF a file "
              "name\n");

    StandardStreams inputTerminal;
    inputTerminal.inputTerminal = true;
    const std::string out = TempPath("from-terminal.gif");
    const QuorlanResult fromTerminal = RunQuorlanWith({"create", out, "-"}, inputTerminal);
    EXPECT_EQ(fromTerminal.status, 2);
    EXPECT_EQ(fromTerminal.err, "quorlan: standard input (-) is a terminal; pipe the file into it, or give its name\n");
    // The refusal has to come before the output file is created, or an empty GIF would be left
    // behind.
    EXPECT_FALSE(FileExists(out));
}

}  // namespace
}  // namespace quorlan::testing
