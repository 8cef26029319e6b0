// Ctrl-C, SIGTERM, SIGHUP and the progress bar, through real signals and a real terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/cli/support/FolderNames.h"
#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

TEST(InterruptTest, EachStopSignalDuringCreateExitsWith128PlusItAndKeepsTheOldFile) {
    const std::string folder = TempPath("work");
    std::filesystem::create_directories(folder);
    const FrameFile big = MakeRgbFrame("work/big.png", 1200, 1200, 0);
    const std::string out = folder + "/out.gif";
    WriteBytes(out, {'G', 'I', 'F', '8', '9', 'a'});
    // Far more work than the test waits for: it is stopped once it has begun.
    std::vector<std::string> arguments{"create", out};
    for (int i = 0; i < 60; ++i) arguments.push_back(big.path);

    // SIGKILL cannot be handled: nothing is left all the same, the temporary having no name.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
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
        EXPECT_EQ(result.err, signal == SIGKILL ? "" : "quorlan: interrupted\n");
        EXPECT_EQ(ReadBytes(out), (Bytes{'G', 'I', 'F', '8', '9', 'a'}));
        EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"big.png", "out.gif"}));
    }
}

// Blocked opening a FIFO nobody writes, or reading one whose writer sends
// nothing more, a command still ends on a stop signal. info keeps the
// signals' own action, so it ends by the signal and says nothing.
TEST(InterruptTest, EachStopSignalEndsACommandThatWaitsForAFifo) {
    const std::string fifo = TempPath("input"), palette = TempPath("palette.gpl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(palette.c_str(), 0600), 0);
    const FrameFile frame = MakeRgbFrame("a.png", 8, 8, 0);
    const std::string out = TempPath("out.gif"), folder = TempPath("frames");
    const Bytes pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const struct {
        std::vector<std::string> arguments;
        bool fed;  // a writer holds the FIFO open and has sent the signature
        std::string message;
    } cases[] = {
        {{"info", fifo}, false, ""},
        {{"extract", fifo, folder}, false, "quorlan: interrupted\n"},
        {{"create", out, fifo}, false, "quorlan: interrupted\n"},
        {{"create", out, frame.path, "--palette", palette}, false, "quorlan: interrupted\n"},
        {{"create", out, fifo}, true, "quorlan: interrupted\n"},
    };
    for (const auto& c : cases) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back() + (c.fed ? " fed" : "") + ", " + strsignal(signal));
            // Opened for reading and writing, the FIFO has a writer at once.
            const int writer = c.fed ? open(fifo.c_str(), O_RDWR) : -1;
            if (c.fed) {
                ASSERT_EQ(write(writer, pngSignature.data(), pngSignature.size()), 8);
            }
            QuorlanProcess run(c.arguments);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            const std::string blocked = c.fed ? "pipe" : "wait_for_partner";
            while (run.WaitChannel().find(blocked) == std::string::npos && run.Running() &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ASSERT_TRUE(run.Running()) << run.Wait().err;
            run.Signal(signal);
            const bool ended = run.EndsWithin(std::chrono::seconds(20));
            if (writer >= 0) close(writer);
            ASSERT_TRUE(ended) << "still waiting after the signal";
            const QuorlanResult result = run.Wait();
            EXPECT_EQ(result.status, 128 + signal);
            EXPECT_EQ(result.err, c.message);
            EXPECT_FALSE(FileExists(out));
            EXPECT_FALSE(std::filesystem::exists(folder));
        }
    }
}

TEST(InterruptTest, ShowsProgressOnATerminalUnlessQuiet) {
    const std::vector<FrameFile> frames{MakeRgbFrame("a.png", 64, 48, 0), MakeRgbFrame("b.png", 64, 48, 9)};
    const std::string out = TempPath("out.gif");
    // The bar is drawn on standard error when that is a terminal. The GIF made here is the input
    // of both extract runs below.
    const QuorlanResult shown = RunQuorlanOnATerminal({"create", out, frames[0].path, frames[1].path});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.err.find("create [###"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("frame 2/2"), std::string::npos) << shown.err;

    const QuorlanResult quiet = RunQuorlanOnATerminal({"extract", out, TempPath("frames"), "--quiet"});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    // Quiet must silence everything on standard error, not just shorten the bar.
    EXPECT_EQ(quiet.err, "");
    const QuorlanResult extract = RunQuorlanOnATerminal({"extract", out, TempPath("frames-shown")});
    EXPECT_NE(extract.err.find("extract ["), std::string::npos) << extract.err;
}

}  // namespace
}  // namespace quorlan::testing
