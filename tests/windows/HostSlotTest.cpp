// The library calls the host's objects through tables laid out as any
// compiler for the platform lays them out: one slot per operation, in order.
// On 32-bit Windows each is a thiscall function (object in ECX, the callee
// pops the arguments); elsewhere the object is the leading argument. The
// host objects here are built by hand, a first word pointing at a table of
// plain functions, so the test does not lean on this compiler's idea of a
// vtable. Every slot records its number, its object and its arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

struct SlotCall {
    std::string object;
    int32_t slot;
    std::vector<int32_t> args;
    bool operator==(const SlotCall& other) const {
        return object == other.object && slot == other.slot && args == other.args;
    }
};

std::ostream& operator<<(std::ostream& out, const SlotCall& call) {
    out << call.object << "[" << call.slot << "](";
    for (size_t i = 0; i < call.args.size(); ++i) out << (i ? ", " : "") << call.args[i];
    return out << ")";
}

// A host object as the DLL sees it: its first word is the table.
struct RawObject {
    void* const* table;
    const char* name;
    std::vector<SlotCall>* log;
    // The picture a source describes.
    int32_t type;
    int32_t width;
    int32_t height;
};

void Record(void* self, int32_t slot, std::vector<int32_t> args) {
    RawObject* object = static_cast<RawObject*>(self);
    object->log->push_back({object->name, slot, std::move(args)});
}

template <int Slot>
int32_t QUORLAN_HOSTCALL Unused(void* self, int32_t a, int32_t b) {
    Record(self, Slot, {a, b});
    return 0;
}

// ImageSink: 4 SetSize, 5 SetType, 6 SetPalette, 8 SetRow.
int32_t QUORLAN_HOSTCALL SinkSetSize(void* self, int32_t a, int32_t b, int32_t width, int32_t height) {
    Record(self, 4, {a, b, width, height});
    return 1;
}
int32_t QUORLAN_HOSTCALL SinkSetType(void* self, int32_t a, int32_t b, int32_t type) {
    Record(self, 5, {a, b, type});
    return 1;
}
// The second entry's red byte and the rows' first bytes show the addresses arrive.
int32_t QUORLAN_HOSTCALL SinkSetPalette(void* self, int32_t a, int32_t b, const uint8_t* entries, int32_t byteCount) {
    Record(self, 6, {a, b, entries[4], byteCount});
    return 1;
}
int32_t QUORLAN_HOSTCALL SinkSetRow(void* self, int32_t a, int32_t b, int32_t row, const uint8_t* data) {
    Record(self, 8, {a, b, row, data[0]});
    return 1;
}

// ImageSource: 4 GetSize, 5 GetType, 6 GetPalette, 8 GetRow.
int32_t QUORLAN_HOSTCALL SourceGetSize(void* self, int32_t a, int32_t b, int32_t* width, int32_t* height) {
    Record(self, 4, {a, b});
    *width = static_cast<RawObject*>(self)->width;
    *height = static_cast<RawObject*>(self)->height;
    return 1;
}
int32_t QUORLAN_HOSTCALL SourceGetType(void* self, int32_t a, int32_t b, int32_t* type) {
    Record(self, 5, {a, b});
    *type = static_cast<RawObject*>(self)->type;
    return 1;
}
int32_t QUORLAN_HOSTCALL SourceGetPalette(void* self, int32_t a, int32_t b, uint8_t* entries) {
    Record(self, 6, {a, b});
    for (int32_t i = 0; i < 1024; ++i) entries[i] = static_cast<uint8_t>(i);
    return 1;
}
int32_t QUORLAN_HOSTCALL SourceGetRow(void* self, int32_t a, int32_t b, int32_t row, uint8_t* buffer) {
    Record(self, 8, {a, b, row});
    std::memset(buffer, row, static_cast<size_t>(static_cast<RawObject*>(self)->width));
    return 1;
}

// ProgressObserver: 2 Begin, 3 End, 4 Step.
int32_t QUORLAN_HOSTCALL ProgressUnused(void* self) {
    Record(self, 1, {});
    return 0;
}
int32_t QUORLAN_HOSTCALL ProgressBegin(void* self) {
    Record(self, 2, {});
    return 1;
}
int32_t QUORLAN_HOSTCALL ProgressEnd(void* self) {
    Record(self, 3, {});
    return 1;
}
int32_t QUORLAN_HOSTCALL ProgressStep(void* self, int32_t index, int32_t total) {
    Record(self, 4, {index, total});
    return 1;
}

template <typename Function>
void* Slot(Function function) {
    return reinterpret_cast<void*>(function);
}

void* const kSinkTable[] = {Slot(&Unused<1>),      Slot(&Unused<2>),       Slot(&Unused<3>), Slot(&SinkSetSize),
                            Slot(&SinkSetType),    Slot(&SinkSetPalette),  Slot(&Unused<7>), Slot(&SinkSetRow)};
void* const kSourceTable[] = {Slot(&Unused<1>),     Slot(&Unused<2>),         Slot(&Unused<3>),
                              Slot(&SourceGetSize), Slot(&SourceGetType),     Slot(&SourceGetPalette),
                              Slot(&Unused<7>),     Slot(&SourceGetRow)};
void* const kProgressTable[] = {Slot(&ProgressUnused), Slot(&ProgressBegin), Slot(&ProgressEnd),
                                Slot(&ProgressStep)};

template <typename Interface>
Interface* As(RawObject& object) {
    return static_cast<Interface*>(static_cast<void*>(&object));
}

SlotCall Sink(int32_t slot, std::vector<int32_t> args) { return {"sink", slot, std::move(args)}; }
SlotCall Source(int32_t slot, std::vector<int32_t> args) { return {"source", slot, std::move(args)}; }
SlotCall Progress(int32_t slot, std::vector<int32_t> args) { return {"progress", slot, std::move(args)}; }

class HostSlots : public ::testing::Test {
protected:
    std::vector<SlotCall> log;
    RawObject sink{kSinkTable, "sink", &log, 0, 0, 0};
    RawObject source{kSourceTable, "source", &log, kImage256Colours, 5, 3};
    RawObject progress{kProgressTable, "progress", &log, 0, 0, 0};
};

// A 3 x 5 picture of two colours, black and white, one frame, not interlaced.
const Bytes kThreeByFive = GifBuilder()
                              .header()
                              .screen(3, 5, 0x80)
                              .raw({0, 0, 0, 255, 255, 255})  // global colour table
                              .descriptor(0, 0, 3, 5)
                              .imageData(2, {0x0C, 0x62, 0x87, 0xC0, 0x16, 0x05})  // rows 101 100 111 000 101
                              .trailer()
                              .bytes();

TEST_F(HostSlots, ReadingCallsTheSinkAndObserverSlots) {
    const std::string path = TempPath("three-by-five.gif");
    WriteBytes(path, kThreeByFive);
    ReadWriteContext* ctx = initReadWrite();
    ASSERT_NE(ctx, nullptr);
    int32_t width = 0, height = 0, imageCount = 0, loopCount = 0;
    ASSERT_EQ(ReadFileHeader(path.c_str(), &width, &height, &imageCount, &loopCount, ctx), 1);
    int32_t left = 0, top = 0, transparentIndex = 0, delay = 0;
    ASSERT_EQ(ReadFrameHeader(path.c_str(), 0, As<ImageSink>(sink), &left, &top, &transparentIndex, &delay, ctx), 1);
    EXPECT_EQ(log, (std::vector<SlotCall>{Sink(5, {0, 0, kImageTwoColours}), Sink(4, {0, 0, 3, 5}),
                                          Sink(6, {0, 0, 255, 8})}));
    log.clear();
    ASSERT_EQ(ReadAnimGIFframe(path.c_str(), As<ImageSink>(sink), As<ProgressObserver>(progress), ctx), 1);
    const int32_t firstBytes[] = {0xA0, 0x80, 0xE0, 0x00, 0xA0};
    std::vector<SlotCall> expected{Progress(2, {})};
    for (int32_t row = 0; row < 5; ++row) {
        expected.push_back(Progress(4, {row, 5}));
        expected.push_back(Sink(8, {0, 0, 4 - row, firstBytes[row]}));
    }
    expected.push_back(Progress(3, {}));
    EXPECT_EQ(log, expected);
    endReadWrite(ctx);
}

TEST_F(HostSlots, WritingCallsTheSourceAndObserverSlots) {
    const std::string path = TempPath("written.gif");
    ReadWriteContext* ctx = initReadWrite();
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(WriteFileHeader(path.c_str(), As<ImageSource>(source), 0, kPaletteOptimised, nullptr, 1, ctx), 1);
    EXPECT_EQ(log, (std::vector<SlotCall>{Source(5, {0, 0}), Source(4, {0, 0}), Source(6, {0, 0})}));
    log.clear();
    ASSERT_EQ(WriteAnimGIFframe(path.c_str(), As<ImageSource>(source), 0, 0, 0, 10, -1, kPaletteOptimised, nullptr,
                                As<ProgressObserver>(progress), ctx),
              1);
    std::vector<SlotCall> expected{Source(4, {0, 0}), Source(5, {0, 0}), Source(6, {0, 0}), Progress(2, {})};
    for (int32_t row = 0; row < 3; ++row) {
        expected.push_back(Source(8, {0, 0, 2 - row}));
        expected.push_back(Progress(4, {row, 3}));
    }
    expected.push_back(Progress(3, {}));
    EXPECT_EQ(log, expected);
    endReadWrite(ctx);
}

}  // namespace
}  // namespace quorlan::testing
