// Ctrl-C, SIGTERM, SIGHUP and the progress bar, through real signals and a real terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(InterruptTest, EachStopSignalDuringCreateExitsWith128PlusItAndKeepsTheOldFile) {
    const std::string folder = TempPath("work");
    std::filesystem::create_directories(folder);
    const FrameFile big = MakeRgbFrame("work/big.png", 1200, 1200, 0);
    const std::string out = folder + "/out.gif";
    WriteBytes(out, {'G', 'I', 'F', '8', '9', 'a'});
    // Far more work than the test waits for: it is stopped once it has begun.
    std::vector<std::string> arguments{"create", out};
    for (int i = 0; i < 60; ++i) arguments.push_back(big.path);

    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        QuorlanProcess create(arguments);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!create.WritesInto(folder, {big.path}) && create.Running() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(create.Running()) << "create ended before it could be stopped";
        create.Signal(signal);
        const QuorlanResult result = create.Wait();

        EXPECT_EQ(result.status, 128 + signal);
        EXPECT_EQ(result.err, "quorlan: interrupted\n");
        EXPECT_EQ(ReadBytes(out), (Bytes{'G', 'I', 'F', '8', '9', 'a'}));
        EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"big.png", "out.gif"}));
    }
}

TEST(InterruptTest, ShowsProgressOnATerminalUnlessQuiet) {
    const std::vector<FrameFile> frames{MakeRgbFrame("a.png", 64, 48, 0), MakeRgbFrame("b.png", 64, 48, 9)};
    const std::string out = TempPath("out.gif");
    const QuorlanResult shown = RunQuorlanOnATerminal({"create", out, frames[0].path, frames[1].path});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.err.find("create [###"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("frame 2/2"), std::string::npos) << shown.err;

    const QuorlanResult quiet = RunQuorlanOnATerminal({"extract", out, TempPath("frames"), "--quiet"});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    const QuorlanResult extract = RunQuorlanOnATerminal({"extract", out, TempPath("frames-shown")});
    EXPECT_NE(extract.err.find("extract ["), std::string::npos) << extract.err;
}

}  // namespace
}  // namespace quorlan::testing
