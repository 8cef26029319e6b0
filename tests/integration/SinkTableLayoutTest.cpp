// The library reaches the host's sink through the object's table of
// operations by position. A sink made by hand, a raw table of eight function
// pointers and an object whose first word points at it, shows which
// positions the library calls.
#include <gtest/gtest.h>

#include <cstddef>
#include <typeinfo>

#include "api/Quorlan.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

using AnyOperation = void (*)();

// As the GCC ABI lays a table out: the offset to the top of the object and
// the type's identity stand before the operations.
struct HandMadeTable {
    std::ptrdiff_t offsetToTop;
    const std::type_info* type;
    AnyOperation operations[8];
};

struct HandMadeSink {
    const AnyOperation* operations;  // the first word, where a host object keeps its table
    CallLog* log;
};

// Under the GCC ABI an operation receives the object as a leading argument,
// in ECX on 32-bit Windows (thiscall, which QUORLAN_HOSTCALL names).
template <int Position>
int32_t QUORLAN_HOSTCALL Placeholder(HandMadeSink* self, int32_t a, int32_t b) {
    self->log->push_back({"position " + std::to_string(Position), {a, b}});
    return 0;
}

int32_t QUORLAN_HOSTCALL AtPosition4(HandMadeSink* self, int32_t a, int32_t b, int32_t width, int32_t height) {
    self->log->push_back({"position 4", {a, b, width, height}});
    return 0;
}

int32_t QUORLAN_HOSTCALL AtPosition5(HandMadeSink* self, int32_t a, int32_t b, int32_t type) {
    self->log->push_back({"position 5", {a, b, type}});
    return 0;
}

int32_t QUORLAN_HOSTCALL AtPosition6(HandMadeSink* self, int32_t a, int32_t b, const uint8_t* entries,
                                     int32_t byteCount) {
    self->log->push_back({"position 6", {a, b, byteCount, entries[4], entries[5], entries[6], entries[7]}});
    return 0;
}

int32_t QUORLAN_HOSTCALL AtPosition8(HandMadeSink* self, int32_t a, int32_t b, int32_t row, const uint8_t*) {
    self->log->push_back({"position 8", {a, b, row}});
    return 0;
}

template <typename Operation>
AnyOperation Slot(Operation operation) {
    return reinterpret_cast<AnyOperation>(operation);
}

TEST(SinkTableLayout, ReadingCallsPositionsFiveFourSixThenEight) {
    const HandMadeTable table = {0,
                                 &typeid(ImageSink),
                                 {Slot(&Placeholder<1>), Slot(&Placeholder<2>), Slot(&Placeholder<3>),
                                  Slot(&AtPosition4), Slot(&AtPosition5), Slot(&AtPosition6), Slot(&Placeholder<7>),
                                  Slot(&AtPosition8)}};
    CallLog log;
    HandMadeSink handMade{table.operations, &log};
    ImageSink* sink = reinterpret_cast<ImageSink*>(&handMade);

    // 30 x 20 frames on a 256-entry global table whose entry 1 is 1, 1, 1.
    const std::string path = CorpusPath("wuffs/muybridge.gif");
    ReadWriteContext* ctx = initReadWrite();
    ASSERT_NE(ctx, nullptr);
    int32_t width = 0, height = 0, count = 0, loop = 0;
    ASSERT_EQ(ReadFileHeader(path.c_str(), &width, &height, &count, &loop, ctx), 1);
    int32_t left = 0, top = 0, transparentIndex = 0, delay = 0;
    ASSERT_EQ(ReadFrameHeader(path.c_str(), 2, sink, &left, &top, &transparentIndex, &delay, ctx), 1);
    EXPECT_EQ(log, (CallLog{{"position 5", {0, 0, kImage256Colours}},
                            {"position 4", {0, 0, 30, 20}},
                            {"position 6", {0, 0, 1024, 1, 1, 1, 0}}}));

    // The rows then arrive at position 8, from the bottom row up.
    log.clear();
    ASSERT_EQ(ReadAnimGIFframe(path.c_str(), sink, nullptr, ctx), 1);
    CallLog rows;
    for (int32_t row = 19; row >= 0; --row) rows.push_back({"position 8", {0, 0, row}});
    EXPECT_EQ(log, rows);
    endReadWrite(ctx);
}

}  // namespace
}  // namespace quorlan::testing
