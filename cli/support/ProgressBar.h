// Shows on standard error how far a command has come, driven by the
// library's progress reports: frame k of n, and rows within the frame, and
// once the work has run a second, the time left. On a terminal it fits the
// line to the terminal's width. Its Step also cancels the library's work
// once a stop was asked for.
#ifndef QUORLAN_CLI_SUPPORT_PROGRESSBAR_H
#define QUORLAN_CLI_SUPPORT_PROGRESSBAR_H

#include <chrono>
#include <ostream>
#include <string>

#include <quorlan/HostInterfaces.h>

namespace quorlan::cli {

class ProgressBar final : public ProgressObserver {
public:
    // Draws on out; with a null out it draws nothing but still cancels. On
    // standard error it fits the terminal's width.
    ProgressBar(std::ostream* out, std::string label);
    // Fits each line into columns (0: any length).
    ProgressBar(std::ostream* out, std::string label, size_t columns);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Frame index (from 0) of frameCount is about to be processed.
    void StartFrame(int32_t index, int32_t frameCount);
    // Clears the bar's line, so what is printed next starts on a clean one.
    void Finish();

    int32_t QUORLAN_HOSTCALL Begin() override { return 1; }
    int32_t QUORLAN_HOSTCALL End() override { return 1; }
    int32_t QUORLAN_HOSTCALL Step(int32_t index, int32_t total) override;

private:
    void Draw(double fraction);

    std::ostream* out_;
    std::string label_;
    size_t columns_;  // the terminal's width; 0 when drawing elsewhere
    std::chrono::steady_clock::time_point start_;
    int32_t frame_ = 0;
    int32_t frameCount_ = 1;
    int drawnPercent_ = -1;
    int32_t drawnFrame_ = -1;
    size_t drawnLength_ = 0;
};

// Standard error when it is a terminal and quiet is off; otherwise null.
std::ostream* ProgressStream(bool quiet);

}  // namespace quorlan::cli

#endif
