/*
 * Drives the progress bar against a string stream and compares the exact text a terminal would
 * receive. StartFrame sets the zero-based frame and the number of frames, Step reports the row
 * within it, and Finish wipes the line. Step also answers whether the work should go on, 1 for yes
 * and 0 for no, and does so even when there is no stream to draw to.
 */
#include "cli/support/ProgressBar.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "cli/support/Interrupt.h"

namespace quorlan::cli {
namespace {

// What the terminal shows last: the text after the last carriage return.
std::string LastDrawn(const std::string& written) {
    // The search starts one character before the end, so a carriage return that closes the text is
    // passed over. With none found, npos + 1 wraps to 0 and the whole text is returned.
    const size_t start = written.find_last_of('\r', written.size() - 2);
    return written.substr(start + 1);
}

TEST(ProgressBarTest, CountsFramesAndTheRowsWithinThem) {
    std::ostringstream out;
    ProgressBar bar(&out, "create");
    bar.StartFrame(1, 4);
    EXPECT_EQ(bar.Step(50, 100), 1);
    // One frame done and half of the next is 1.5 / 4, or 37.5%, rounded down to 37; of 30 cells
    // that fills 11.
    EXPECT_EQ(LastDrawn(out.str()), "create [###########...................] 37%  frame 2/4");
    bar.StartFrame(3, 4);
    bar.Step(99, 100);
    EXPECT_EQ(LastDrawn(out.str()), "create [#############################.] 99%  frame 4/4");
}

// Everything but the cells takes 24 columns and one stays free, so 40 columns leave 15 cells and
// 25 leave none. At 12 the line itself is cut to 11 characters.
TEST(ProgressBarTest, FitsANarrowTerminalByShorteningTheBarThenTheLine) {
    const struct {
        size_t columns;
        std::string line;
    } cases[] = {
        {80, "create [###########...................] 37%  frame 2/4"},
        {40, "create [#####..........] 37%  frame 2/4"},  // 39 columns, one left for the cursor
        {30, "create [#....] 37%  frame 2/4"},
        {25, "create [] 37%  frame 2/4"},
        {12, "create [] 3"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        ProgressBar bar(&out, "create", c.columns);
        bar.StartFrame(1, 4);
        bar.Step(50, 100);
        EXPECT_EQ(LastDrawn(out.str()), c.line) << c.columns << " columns";
    }
}

TEST(ProgressBarTest, RedrawsOnlyWhenWhatItShowsChanges) {
    std::ostringstream out;
    ProgressBar bar(&out, "extract");
    bar.StartFrame(0, 1);
    // Measured after StartFrame, so that its own drawing does not count.
    const size_t afterStart = out.str().size();
    for (int row = 0; row < 5; ++row) bar.Step(row, 1000);  // still 0%
    EXPECT_EQ(out.str().size(), afterStart);
}

TEST(ProgressBarTest, ClearsItsLineWhenFinished) {
    std::ostringstream out;
    {
        ProgressBar bar(&out, "x");
        bar.StartFrame(0, 2);
        bar.Finish();
        const std::string written = out.str();
        const std::string drawn = written.substr(1, written.find('\r', 1) - 1);
        // The blanks are as many as the characters drawn, so nothing of the line is left behind,
        // and the last return puts the cursor back at its start.
        EXPECT_EQ(written, "\r" + drawn + "\r" + std::string(drawn.size(), ' ') + "\r");
    }
    const std::string final = out.str();
    ProgressBar silent(nullptr, "x");
    silent.StartFrame(0, 1);
    EXPECT_EQ(silent.Step(0, 1), 1);
    EXPECT_EQ(out.str(), final);  // finishing twice, or drawing nowhere, writes nothing
}

// The handler must be installed before the signal is raised, since by default SIGINT would kill
// the child and it would not exit with code 0. That code needs both answers: go on before the
// signal, stop after it.
TEST(ProgressBarTest, StopsTheWorkOnceCtrlCIsPressed) {
    // In a child process, so the noted interrupt stays there.
    EXPECT_EXIT(
        {
            InstallInterruptHandler();
            ProgressBar bar(nullptr, "x");
            const bool wentOnBefore = bar.Step(0, 10) == 1;
            std::raise(SIGINT);
            const bool stoppedAfter = bar.Step(1, 10) == 0 && InterruptRequested();
            std::exit(wentOnBefore && stoppedAfter ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorlan::cli
