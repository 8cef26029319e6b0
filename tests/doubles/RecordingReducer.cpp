/*
 * Answers the colour reducer's C operations from one shared state, which holds the script, the
 * call log and the live objects. An operation takes the lock, logs its number and arguments, and
 * only then fails or acts, so failed calls are in the log as well. Operation 1 makes a workspace,
 * 2 turns its handle into an address and 3 destroys it; 10 makes a map, 11 applies it to a row and
 * 12 releases it. The functions outside the C block let a test set the script and look at the
 * result.
 */
#include "tests/doubles/RecordingReducer.h"

#include <cstring>
#include <map>
#include <mutex>

namespace quorlan::testing {
namespace {

// The word is the only member, so the address operation 2 returns is also the address of the word.
struct Workspace {
    uint32_t word;
};

// What operation 11 needs to know of a map: the modulus for its indices and the pixels in a row.
struct ColourMap {
    int32_t colours;
    int32_t width;
};

struct ReducerState {
    std::mutex mutex;
    ReducerScript script;
    std::vector<ReducerCall> calls;
    std::map<ReducerHandle, Workspace*> workspaces;
    std::map<ReducerHandle, ColourMap*> maps;
    // A reset leaves this running on, so a workspace made after a reset gets a different word from
    // those before it.
    uint32_t nextWord = 0x5EED0001u;
    int32_t failingOp = 0;
};

ReducerState& State() {
    static ReducerState state;
    return state;
}

// The caller must hold the mutex already; taking it here as well would lock it twice on one
// thread.
void Record(int32_t op, std::vector<int64_t> args) {
    State().calls.push_back({op, std::move(args)});
}

// No operation has number 0, so a failingOp of 0 matches none.
bool Fails(int32_t op) { return State().failingOp == op; }

}  // namespace

void ResetReducer(const ReducerScript& script) {
    ReducerState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Frees what the test left alive. Handles given out earlier are unknown from here on, and the
    // live counts start at 0 again.
    for (auto& entry : state.workspaces) delete entry.second;
    for (auto& entry : state.maps) delete entry.second;
    state.workspaces.clear();
    state.maps.clear();
    state.calls.clear();
    state.script = script;
    state.failingOp = 0;
}

void FailReducerOp(int32_t op) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().failingOp = op;
}

// This refers to the live log: later operations add to it and a reset empties it, so keep a copy
// to compare across calls.
const std::vector<ReducerCall>& ReducerCalls() { return State().calls; }

std::vector<int32_t> ReducerOps() { return ReducerOpsOf(State().calls); }

std::vector<int32_t> ReducerOpsOf(const std::vector<ReducerCall>& calls) {
    std::vector<int32_t> ops;
    for (const ReducerCall& call : calls) ops.push_back(call.op);
    return ops;
}

int64_t RecordedAddress(const void* address) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(address)); }

int32_t LiveWorkspaces() { return static_cast<int32_t>(State().workspaces.size()); }
int32_t LiveMaps() { return static_cast<int32_t>(State().maps.size()); }

// Returns 0 for a handle that is not live; the words handed out start well above that.
uint32_t WorkspaceWord(ReducerHandle workspace) {
    auto found = State().workspaces.find(workspace);
    return found == State().workspaces.end() ? 0 : found->second->word;
}

}  // namespace quorlan::testing

using namespace quorlan::testing;

extern "C" {

ReducerHandle ColourReducerOp1(void) {
    ReducerState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    Record(1, {});
    if (Fails(1)) return 0;
    Workspace* workspace = new Workspace{state.nextWord++};
    // The handle is the object's own address as a number, and the map from handles tells live ones
    // from released ones.
    ReducerHandle handle = reinterpret_cast<ReducerHandle>(workspace);
    state.workspaces[handle] = workspace;
    return handle;
}

void* ColourReducerOp2(ReducerHandle handle) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Record(2, {static_cast<int64_t>(handle)});
    if (Fails(2)) return nullptr;
    auto found = State().workspaces.find(handle);
    return found == State().workspaces.end() ? nullptr : found->second;
}

// An unknown or already destroyed handle also answers 1, so a second release shows in the log and
// not in the result.
int32_t ColourReducerOp3(ReducerHandle handle) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Record(3, {static_cast<int64_t>(handle)});
    auto found = State().workspaces.find(handle);
    if (found != State().workspaces.end()) {
        delete found->second;
        State().workspaces.erase(found);
    }
    return 1;
}

// Only logs: the workspace stays live and keeps its word.
int32_t ColourReducerOp4(ReducerHandle handle) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Record(4, {static_cast<int64_t>(handle)});
    return 1;
}

int32_t ColourReducerOp5(const uint8_t* row, int32_t pixelCount, void* workspace) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // The row is logged by address alone and its pixels are never read.
    Record(5, {RecordedAddress(row), pixelCount, RecordedAddress(workspace)});
    return Fails(5) ? 0 : 1;
}

int32_t ColourReducerOp6(void* workspace, void* groups, int32_t maxGroups) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Record(6, {RecordedAddress(workspace), RecordedAddress(groups), maxGroups});
    if (Fails(6)) return 0;
    // Fills whole group records with one byte value. maxGroups is only logged, so the script's
    // groupCount must fit the caller's buffer.
    std::memset(groups, 0x47, static_cast<size_t>(kReducerGroupRecordBytes) * State().script.groupCount);
    return State().script.groupCount;
}

int32_t ColourReducerOp7(void* workspace, LogicalPalette* palette, void* groups, int32_t groupCount) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Record(7, {RecordedAddress(workspace), RecordedAddress(palette), RecordedAddress(groups), groupCount});
    if (Fails(7)) return 0;
    const std::vector<LogicalPaletteEntry>& derived = State().script.derived;
    palette->version = 0x300;
    // The count is the script's size while at most 256 entries are written: 300 scripted colours
    // give a count of 300 and 256 entries.
    palette->count = static_cast<uint16_t>(derived.size());
    for (size_t i = 0; i < derived.size() && i < 256; ++i) palette->entries[i] = derived[i];
    return 1;
}

ReducerHandle ColourReducerOp10(int32_t one, int32_t colourCount, int32_t mode, int32_t value,
                                LogicalPalette* palette, int32_t zero1, int32_t zero2, int32_t zero3,
                                int32_t lastColumn, int32_t zero4) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Record(10, {one, colourCount, mode, value, RecordedAddress(palette), zero1, zero2, zero3, lastColumn, zero4});
    if (Fails(10)) return 0;
    // In other modes the caller's palette is left untouched.
    if (mode == kReducerMapOntoFixedPalette) {
        const std::vector<LogicalPaletteEntry>& fixed = State().script.fixed;
        for (size_t i = 0; i < fixed.size() && i < 256; ++i) palette->entries[i] = fixed[i];
    }
    // The last column counts from 0, so a lastColumn of 9 makes a map 10 pixels wide.
    ColourMap* map = new ColourMap{colourCount, lastColumn + 1};
    ReducerHandle handle = reinterpret_cast<ReducerHandle>(map);
    State().maps[handle] = map;
    return handle;
}

int32_t ColourReducerOp11(const uint8_t* trueColourRow, uint8_t* indexRow, ReducerHandle handle) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Record(11, {RecordedAddress(trueColourRow), RecordedAddress(indexRow), static_cast<int64_t>(handle)});
    if (Fails(11)) return 0;
    auto found = State().maps.find(handle);
    if (found == State().maps.end()) return 0;
    const ColourMap& map = *found->second;
    // Takes the first of each pixel's 3 bytes: with 16 colours a byte of 200 gives index 200 % 16
    // = 8. A colour count of 0 or less divides by 1, which makes every index 0.
    for (int32_t i = 0; i < map.width; ++i)
        indexRow[i] = static_cast<uint8_t>(trueColourRow[3 * i] % (map.colours > 0 ? map.colours : 1));
    return 1;
}

int32_t ColourReducerOp12(ReducerHandle handle) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Record(12, {static_cast<int64_t>(handle)});
    // As with operation 3, a handle that is not live is passed over and the answer is still 1.
    auto found = State().maps.find(handle);
    if (found != State().maps.end()) {
        delete found->second;
        State().maps.erase(found);
    }
    return 1;
}
}
