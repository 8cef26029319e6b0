// The library's memory, seen from a test that links NothrowAllocations.cpp.
// The library takes every block with the non-throwing operators, so the
// global operators are replaced to count those blocks while they are held
// and to make a chosen one fail. The shared library's calls reach the
// replacements too, since the executable's operators take precedence.
#ifndef QUORLAN_TESTS_INTEGRATION_NOTHROWALLOCATIONS_H
#define QUORLAN_TESTS_INTEGRATION_NOTHROWALLOCATIONS_H

#include <cstdint>

namespace quorlan::testing {

// The n-th non-throwing allocation from now on, single or array, returns
// null (1: the next one); 0 lets every one succeed.
void FailNthNothrowAllocation(int32_t n);

// Non-throwing allocations asked for since the process began, failed ones
// included.
int32_t NothrowAllocationsAsked();

// Blocks taken with a non-throwing operator and not yet released.
int32_t LiveNothrowBlocks();

}  // namespace quorlan::testing

#endif
