// Damaged and hostile inputs: each is refused at once, or read with a
// warning, with one line naming the file and what is wrong, and no input is
// ever changed. The time and memory each takes are measured by
// bench/cli/HostileInputBenchmark, not here.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/cli/support/FolderNames.h"
#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/HostileFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Keeps the first bytes of the input. The count must not be more than the input holds, or the end
// iterator would lie outside it.
Bytes Cut(const Bytes& bytes, size_t keep) { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep)); }

struct HostileRun {
    const char* what;
    std::vector<std::string> arguments;  // "{D}" stands for the test's folder
    int status;
    std::string err;  // all of standard error
};

// The cases run in order in one shared folder, so the output of one, such as beyond.gif, is still
// there for those that follow.
TEST(HostileInputTest, EachIsRefusedOrWarnedOfInOneLineAndNoInputChanges) {
    const std::string d = TempPath("hostile");
    std::filesystem::create_directories(d);
    const Bytes grey{0, 0, 0, 255, 255, 255};
    // 65535 is the longest side a GIF can hold, so this picture passes the check on sides and is
    // refused for its pixel count. The two of 100000 x 100000 are past the side limit and get that
    // message instead.
    WriteBytes(d + "/huge.png", MakeRawPng({65535, 65535, 2, {}, {}, Bytes(64, 0), false}));
    WriteBytes(d + "/huge-palette.png", MakeRawPng({100000, 100000, 3, grey, {}, Bytes(64, 0), false}));
    WriteBytes(d + "/huge-rgb.png", MakeRawPng({100000, 100000, 2, {}, {}, Bytes(64, 0), false}));
    // 400,000,000 pixels are above the default limit as well, but the message expected below is
    // about the width: as a second frame, it is measured against the first frame before its pixels
    // are counted.
    WriteBytes(d + "/wide.png", MakeRawPng({20000, 20000, 2, {}, {}, Bytes(64, 0), false}));
    // Whole rows of a 12000 x 12000 picture for its first 100 rows only.
    WriteBytes(d + "/short.png", MakeRawPng({12000, 12000, 2, {}, {}, Bytes(100 * 36001, 0), false}));
    // Indices 0, 1, 5 and 7 with two palette entries, and a tRNS chunk.
    WriteBytes(d + "/beyond.png", MakeRawPng({4, 1, 3, grey, {0}, {0, 0, 1, 5, 7}, true}));
    // These names are relative to the folder that TempPath gives, so "hostile/" puts the frames
    // into d, which has to exist by now.
    MakeRgbFrame("hostile/f000.png", 10, 10, 0);
    MakeRgbFrame("hostile/f001.png", 10, 10, 5);
    MakeRgbFrame("hostile/frame.png", 40, 30, 0);

    const Bytes muybridge = ReadBytes(CorpusPath("wuffs/muybridge.gif"));
    // Losing two bytes takes away the trailer and the end of the last image's data. Image 14 is
    // then begun but not complete, which is why info counts 14 images while extract speaks of 15
    // started.
    WriteBytes(d + "/cut-end.gif", Cut(muybridge, muybridge.size() - 2));
    // The signature and screen descriptor take 13 bytes, so the cut falls 7 bytes after them, in
    // what the expected message still calls the header.
    WriteBytes(d + "/cut-header.gif", Cut(muybridge, 20));
    // Inside the looping extension, which comes before the first image.
    WriteBytes(d + "/cut-extension.gif", Cut(muybridge, 789));
    // 300 x 200 is 60,000 pixels, just enough to pass the limit of 50,000 that one case sets. The
    // case with the earlier run's folder gives no limit and reads the same file.
    WriteBytes(d + "/interlaced.gif", MakeConstantGif(300, 200, true));
    std::filesystem::create_directories(d + "/earlier");
    // Three bytes that are no PNG: the file counts as a frame of an earlier run by its name, not
    // its content.
    WriteBytes(d + "/earlier/frame-000.png", {'o', 'l', 'd'});

    // The default limit lies between two of the inputs: 65535 x 65535 is far above it, while 12000
    // x 12000 is 144,000,000 and below it, so short.png is refused only when its rows run out.
    const std::string limit = "is more than the limit of 178956970 pixels (--max-pixels)";
    const HostileRun cases[] = {
        {"a PNG of 50 bytes declaring 65535 x 65535", {"create", "{D}/out.gif", "{D}/huge.png"},
         1, "quorlan: {D}/huge.png: 65535 x 65535 pixels " + limit + "\n"},
        {"a palette PNG declaring 100000 x 100000", {"create", "{D}/out.gif", "{D}/huge-palette.png"},
         1, "quorlan: {D}/huge-palette.png: 100000 x 100000 pixels is larger than a GIF can hold (65535 x 65535)\n"},
        {"an RGB PNG declaring 100000 x 100000", {"create", "{D}/out.gif", "{D}/huge-rgb.png"},
         1, "quorlan: {D}/huge-rgb.png: 100000 x 100000 pixels is larger than a GIF can hold (65535 x 65535)\n"},
        {"a 20000 x 20000 second frame", {"create", "{D}/out.gif", "{D}/f000.png", "{D}/wide.png"},
         1,
         "quorlan: {D}/wide.png: 20000 pixels wide, wider than the first frame ({D}/f000.png, 10), which sets the "
         "screen size\n"},
        {"a frame above --max-pixels", {"create", "{D}/out.gif", "{D}/frame.png", "--max-pixels", "1000"},
         1, "quorlan: {D}/frame.png: 40 x 30 pixels is more than the limit of 1000 pixels (--max-pixels)\n"},
        {"a short PNG declaring 12000 x 12000", {"create", "{D}/out.gif", "{D}/short.png"},
         1, "quorlan: {D}/short.png: unreadable PNG (the file ends too soon)\n"},
        {"the output name forgotten", {"create", "{D}/f000.png", "{D}/f001.png"},
         2,
         "quorlan: the output '{D}/f000.png' does not end in .gif; give the GIF to write first, then the frames "
         "(see quorlan create --help)\n"},
        {"a GIF cut 2 bytes before its end: info", {"info", "{D}/cut-end.gif", "--json"},
         0,
         "quorlan: warning: {D}/cut-end.gif: the file ends inside image 14 (numbered from 0); it holds 14 complete "
         "images\n"},
        {"a GIF cut 2 bytes before its end: extract", {"extract", "{D}/cut-end.gif", "{D}/frames", "-q"},
         1,
         "quorlan: warning: {D}/cut-end.gif: the file ends inside image 14 (numbered from 0); it holds 14 complete "
         "images\nquorlan: {D}/cut-end.gif: image 14 is cut short, so 14 frames of the 15 it starts could be "
         "written\n"},
        {"a GIF cut inside its header", {"info", "{D}/cut-header.gif"},
         1, "quorlan: {D}/cut-header.gif: damaged GIF file (it ends inside its header)\n"},
        {"a GIF cut inside an extension before the first image", {"info", "{D}/cut-extension.gif"},
         1, "quorlan: {D}/cut-extension.gif: damaged GIF file (it ends before its first image)\n"},
        // The tRNS chunk is used (index 0 is transparent), so only the indices are warned of.
        {"indices beyond the palette and a tRNS chunk", {"create", "{D}/beyond.gif", "{D}/beyond.png", "-q"},
         0,
         "quorlan: warning: {D}/beyond.png: pixels use colour index 7, beyond its palette of 2 colours; they show "
         "as black\n"},
        {"an interlaced frame above --max-pixels",
         {"extract", "{D}/interlaced.gif", "{D}/interlaced-frames", "--max-pixels", "50000"},
         1,
         "quorlan: {D}/interlaced.gif: frame 0 (interlaced, so held whole): 300 x 200 pixels is more than the limit "
         "of 50000 pixels (--max-pixels)\n"},
        {"a folder holding an earlier run's frames", {"extract", "{D}/interlaced.gif", "{D}/earlier"},
         1, "quorlan: {D}/earlier: holds 1 frame of an earlier run (frame-000.png); give --force to replace them\n"},
    };
    for (const HostileRun& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so that files written by earlier cases must stay unchanged
        // too.
        const std::map<std::string, Bytes> before = Snapshot(d);
        std::vector<std::string> arguments;
        for (const std::string& argument : c.arguments) arguments.push_back(Replace(argument, "{D}", d));
        const QuorlanResult run = RunQuorlan(arguments);
        EXPECT_EQ(run.status, c.status);
        // Standard error is compared whole, so an extra line, or a missing warning, fails the
        // case.
        EXPECT_EQ(run.err, Replace(c.err, "{D}", d));
        // What a run may add is its own output; every file that was there stays as it was.
        const std::map<std::string, Bytes> after = Snapshot(d);
        for (const auto& [path, bytes] : before) {
            // The count is tested first because at() would throw for a file that has gone, and the
            // failure would not name it.
            EXPECT_TRUE(after.count(path) == 1 && after.at(path) == bytes) << path << " changed";
        }
        for (const auto& [path, bytes] : after) {
            // A leading dot in the name is taken as the mark of a temporary file, so no test input
            // in this folder may have such a name.
            EXPECT_NE(std::filesystem::path(path).filename().string()[0], '.') << path << " is a temporary left behind";
        }
    }
}

// The GIF has one frame, so the run writes frame-000.png alone. frame-007.png must go although
// nothing takes its place, or it would pass for a frame of this GIF; notes.txt does not have a
// frame's name and stays.
TEST(HostileInputTest, ExtractWithForceReplacesOnlyTheFramesOfAnEarlierRun) {
    const std::string folder = TempPath("again");
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/frame-000.png", {'o', 'l', 'd'});
    WriteBytes(folder + "/frame-007.png", {'o', 'l', 'd'});
    WriteBytes(folder + "/notes.txt", {'n'});
    const std::string gif = TempPath("again.gif");
    WriteBytes(gif, MakeConstantGif(30, 20));

    const QuorlanResult run = RunQuorlan({"extract", gif, folder, "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, folder + ": 1 frame written (frame-000.png)\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000.png", "notes.txt"}));
    // Reading 600 pixels of index 0 shows that the old three bytes were replaced, which the name
    // alone would not.
    EXPECT_EQ(ReadIndexedPng(folder + "/frame-000.png").indices, Bytes(30 * 20, 0));
}

// Other tests here use MakeConstantGif for their input, so its output is checked with a separate
// decoder; a mistake in the maker would otherwise look like one in the command.
TEST(HostileInputTest, TheConstantFrameMakerGivesWhatGiflibDecodes) {
    // Long enough to clear the code table many times over.
    const std::string gif = TempPath("constant.gif");
    WriteBytes(gif, MakeConstantGif(3000, 2500));
    const DecodedGif decoded = DecodeGif(gif);
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.frames[0].indices, Bytes(3000 * 2500, 0));
}

}  // namespace
}  // namespace quorlan::testing
