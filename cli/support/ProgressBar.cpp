/*
 * Draws a one-line progress bar that overwrites itself with carriage returns. StartFrame and Step
 * turn the position into a fraction of the whole run, and Draw repaints only when the percentage
 * or frame changes. Finish blanks the line, and the destructor calls it too. A null stream turns
 * all drawing off, while Step still answers whether to go on.
 */
#include "cli/support/ProgressBar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "cli/support/Interrupt.h"

namespace quorlan::cli {
namespace {

constexpr int kBarWidth = 30;
// Before this much work the time left is only a guess.
constexpr double kSecondsBeforeEstimate = 1.0;

// The width of the terminal on standard error; 0 when unknown.
size_t TerminalColumns() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

std::string TimeLeft(double elapsedSeconds, double fraction) {
    if (elapsedSeconds < kSecondsBeforeEstimate || fraction <= 0.0) return "";
    // Assumes the rest goes at the pace so far: 30 seconds at a quarter done gives 30 * 0.75 /
    // 0.25 = 90, shown as 1:30.
    const long left = std::lround(elapsedSeconds * (1.0 - fraction) / fraction);
    char text[32];
    std::snprintf(text, sizeof text, "  %ld:%02ld left", left / 60, left % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::ostream* out, std::string label)
    : ProgressBar(out, std::move(label), out == &std::cerr ? TerminalColumns() : 0) {}

ProgressBar::ProgressBar(std::ostream* out, std::string label, size_t columns)
    : out_(out), label_(std::move(label)), columns_(columns), start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::StartFrame(int32_t index, int32_t frameCount) {
    frame_ = index;
    // At least 1, because Draw's fraction is divided by it.
    frameCount_ = std::max(frameCount, 1);
    Draw(static_cast<double>(frame_) / frameCount_);
}

void ProgressBar::Finish() {
    if (out_ == nullptr || drawnLength_ == 0) return;
    *out_ << '\r' << std::string(drawnLength_, ' ') << '\r' << std::flush;
    drawnLength_ = 0;
    // Forgotten so that the next Draw paints again even at the same percentage.
    drawnPercent_ = -1;
}

int32_t ProgressBar::Step(int32_t index, int32_t total) {
    // 0 tells the caller to stop, 1 to carry on.
    if (InterruptRequested()) return 0;
    const double withinFrame = total > 0 ? static_cast<double>(index) / total : 0.0;
    // Step 5 of 10 in frame index 2 of 4 gives 2.5 / 4, shown as 62%.
    Draw((frame_ + withinFrame) / frameCount_);
    return 1;
}

void ProgressBar::Draw(double fraction) {
    if (out_ == nullptr) return;
    const int percent = std::clamp(static_cast<int>(fraction * 100.0), 0, 100);
    if (percent == drawnPercent_ && frame_ == drawnFrame_) return;
    drawnPercent_ = percent;
    drawnFrame_ = frame_;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    const std::string counts = std::to_string(percent) + "%  frame " + std::to_string(frame_ + 1) + "/" +
                               std::to_string(frameCount_) + TimeLeft(elapsed.count(), fraction);
    // The bar gives way first on a narrow terminal, then the line is cut, so
    // that it never wraps (one column stays free for the cursor).
    int barWidth = kBarWidth;
    const size_t usable = columns_ > 0 ? columns_ - 1 : SIZE_MAX;
    const size_t rest = label_.size() + 4 + counts.size();  // all but the bar
    // At 60 columns 59 are usable; if the rest takes 36, the bar shrinks from 30 to 23.
    if (rest + kBarWidth > usable) barWidth = static_cast<int>(usable > rest ? usable - rest : 0);
    const int filled = percent * barWidth / 100;
    std::string line = label_ + " [" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "] " + counts;
    if (line.size() > usable) line.resize(usable);
    *out_ << '\r' << line;
    // Spaces cover what a longer earlier line left behind.
    if (line.size() < drawnLength_) *out_ << std::string(drawnLength_ - line.size(), ' ');
    *out_ << std::flush;
    // Keeps the longest length, so that Finish blanks everything drawn.
    drawnLength_ = std::max(drawnLength_, line.size());
}

std::ostream* ProgressStream(bool quiet) { return !quiet && isatty(STDERR_FILENO) ? &std::cerr : nullptr; }

}  // namespace quorlan::cli
