/*
 * Draws a one-line bar that overwrites itself with carriage returns, and doubles as the point
 * where long work notices an interrupt. StartFrame sets the base position, Step adds the part done
 * within that frame, and both go through Draw. A null stream turns off the drawing but not the
 * interrupt check.
 */
#include "cli/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "cli/Interrupt.h"

namespace quorlan::cli {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

ProgressBar::ProgressBar(std::ostream* out, std::string label) : out_(out), label_(std::move(label)) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::StartFrame(int32_t index, int32_t frameCount) {
    frame_ = index;
    // At least 1, because the fraction is divided by it.
    frameCount_ = std::max(frameCount, 1);
    Draw(static_cast<double>(frame_) / frameCount_);
}

void ProgressBar::Finish() {
    if (out_ == nullptr || drawnLength_ == 0) return;
    *out_ << '\r' << std::string(drawnLength_, ' ') << '\r' << std::flush;
    drawnLength_ = 0;
    drawnPercent_ = -1;
}

int32_t ProgressBar::Step(int32_t index, int32_t total) {
    // Returning 0 asks the caller to stop; nothing is thrown from here.
    if (InterruptRequested()) return 0;
    const double withinFrame = total > 0 ? static_cast<double>(index) / total : 0.0;
    Draw((frame_ + withinFrame) / frameCount_);
    return 1;
}

void ProgressBar::Draw(double fraction) {
    if (out_ == nullptr) return;
    const int percent = std::clamp(static_cast<int>(fraction * 100.0), 0, 100);
    // Skips steps that would not change the text, so frequent calls cost little output.
    if (percent == drawnPercent_ && frame_ == drawnFrame_) return;
    drawnPercent_ = percent;
    drawnFrame_ = frame_;
    // Halfway through the second of four frames, 1.5 / 4 gives 37 percent, hence 11 filled cells
    // and 19 dots.
    const int filled = percent * kBarWidth / 100;
    const std::string line = label_ + " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                             std::to_string(percent) + "%  frame " + std::to_string(frame_ + 1) + "/" +
                             std::to_string(frameCount_);
    *out_ << '\r' << line;
    // Blanks out the tail of a longer earlier line.
    if (line.size() < drawnLength_) *out_ << std::string(drawnLength_ - line.size(), ' ');
    *out_ << std::flush;
    drawnLength_ = std::max(drawnLength_, line.size());
}

std::ostream* ProgressStream(bool quiet) { return !quiet && isatty(STDERR_FILENO) ? &std::cerr : nullptr; }

}  // namespace quorlan::cli
