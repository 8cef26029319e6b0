// Host objects for tests: they record every call, with its arguments, into a
// shared log so tests can check the order of calls across objects.
#ifndef QUORLAN_TESTS_DOUBLES_HOSTDOUBLES_H
#define QUORLAN_TESTS_DOUBLES_HOSTDOUBLES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/HostInterfaces.h"

namespace quorlan::testing {

struct HostCall {
    std::string name;
    std::vector<int32_t> args;
    bool operator==(const HostCall& other) const { return name == other.name && args == other.args; }
};

// Prints as "Name(a, b)" so failed expectations read well.
std::string Describe(const HostCall& call);
std::vector<std::string> Names(const std::vector<HostCall>& calls);

using CallLog = std::vector<HostCall>;

// Receives a frame: keeps the type, size, palette and a copy of every row
// buffer as delivered (the whole ((width + 31) / 32) * 32 bytes).
class RecordingSink : public ImageSink {
public:
    explicit RecordingSink(CallLog& log) : log_(log) {}

    int32_t QUORLAN_HOSTCALL SetSize(int32_t a, int32_t b, int32_t width, int32_t height) override;
    int32_t QUORLAN_HOSTCALL SetType(int32_t a, int32_t b, int32_t type) override;
    int32_t QUORLAN_HOSTCALL SetPalette(int32_t a, int32_t b, const uint8_t* entries, int32_t byteCount) override;
    int32_t QUORLAN_HOSTCALL SetRow(int32_t a, int32_t b, int32_t row, const uint8_t* data) override;

    int32_t type = -1;
    int32_t width = -1;
    int32_t height = -1;
    std::vector<uint8_t> palette;  // the first byteCount bytes handed over
    std::vector<int32_t> rowNumbers;
    std::vector<std::vector<uint8_t>> rows;

private:
    CallLog& log_;
};

// Answers Step with nonzero until cancelAtIndex (never, when negative).
class RecordingProgress : public ProgressObserver {
public:
    explicit RecordingProgress(CallLog& log, int32_t cancelAtIndex = -1)
        : log_(log), cancelAtIndex_(cancelAtIndex) {}

    int32_t QUORLAN_HOSTCALL Begin() override;
    int32_t QUORLAN_HOSTCALL End() override;
    int32_t QUORLAN_HOSTCALL Step(int32_t index, int32_t total) override;

private:
    CallLog& log_;
    int32_t cancelAtIndex_;
};

// A picture to write: type, size, palette and rows are set by the test.
// rowBytes(hostRow) supplies each row in the picture's own layout; GetRow
// copies it to the start of the library's buffer and leaves the rest alone.
class ScriptedSource : public ImageSource {
public:
    explicit ScriptedSource(CallLog& log) : log_(log) {}

    int32_t QUORLAN_HOSTCALL GetSize(int32_t a, int32_t b, int32_t* width, int32_t* height) override;
    int32_t QUORLAN_HOSTCALL GetType(int32_t a, int32_t b, int32_t* type) override;
    int32_t QUORLAN_HOSTCALL GetPalette(int32_t a, int32_t b, uint8_t* entries) override;
    int32_t QUORLAN_HOSTCALL GetRow(int32_t a, int32_t b, int32_t row, uint8_t* buffer) override;

    int32_t type = kImage256Colours;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> palette;  // copied into GetPalette's buffer, up to 1024 bytes
    std::function<std::vector<uint8_t>(int32_t hostRow)> rowBytes;

private:
    CallLog& log_;
};

}  // namespace quorlan::testing

#endif
