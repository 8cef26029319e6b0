// A colour reducer for tests, linked in place of the real one. It records
// every operation with its arguments, tracks live workspaces and maps, and
// answers as the test scripts it.
#ifndef QUORLAN_TESTS_DOUBLES_RECORDINGREDUCER_H
#define QUORLAN_TESTS_DOUBLES_RECORDINGREDUCER_H

#include <cstdint>
#include <vector>

#include "host/ColourReducer.h"

namespace quorlan::testing {

struct ReducerCall {
    int32_t op;
    std::vector<int64_t> args;  // integers as given; handles and addresses as numbers
};

struct ReducerScript {
    int32_t groupCount = 3;                  // operation 6's result
    std::vector<LogicalPaletteEntry> derived;  // what operation 7 writes; its size is the count
    std::vector<LogicalPaletteEntry> fixed;    // what mode 21 writes into the record
    // Operation 11 writes, for pixel i, the red byte of pixel i (mod colours of
    // the map), so tests can predict indices from the rows they supply.
};

// Clears the log and the live objects and installs a new script.
void ResetReducer(const ReducerScript& script = ReducerScript());
// From now on until the next reset, operation op (1, 2, 5, 6, 7, 10 or 11)
// answers its failure value, 0 or null, as the real reducer does without
// memory, and makes nothing; 0 lets every operation succeed.
void FailReducerOp(int32_t op);
const std::vector<ReducerCall>& ReducerCalls();
std::vector<int32_t> ReducerOps();  // just the operation numbers, in order
std::vector<int32_t> ReducerOpsOf(const std::vector<ReducerCall>& calls);  // the same of some calls
int64_t RecordedAddress(const void* address);  // an address as a call's arguments hold it
int32_t LiveWorkspaces();           // made by 1, not yet destroyed by 3
int32_t LiveMaps();                 // made by 10, not yet released by 12
uint32_t WorkspaceWord(ReducerHandle workspace);  // the first word 2's address holds

}  // namespace quorlan::testing

#endif
