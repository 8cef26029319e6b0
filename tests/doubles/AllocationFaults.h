// Control of the allocation double that tests link to see the library's
// memory: it replaces the global allocation operators, counts the blocks
// taken with the non-throwing operators (the only ones the library and the
// reducer call) while they are held, and makes a chosen one fail. A shared
// library's calls reach the replacements too, since the program's operators
// take precedence; a Windows DLL keeps its own.
//
// "The n-th allocation" is always the n-th non-throwing allocation, single or
// array, from the call that armed it on, counted from 1 (the next one).
#ifndef QUORLAN_TESTS_DOUBLES_ALLOCATIONFAULTS_H
#define QUORLAN_TESTS_DOUBLES_ALLOCATIONFAULTS_H

#include <cstdint>

namespace quorlan::testing {

// The n-th non-throwing allocation from now on returns null; 0 lets every
// one succeed.
void FailNthAllocation(int32_t n);

// Non-throwing allocations asked for since the process began, failed ones
// included; the difference across a call is how many it asked for.
int32_t AllocationsAsked();

// Blocks taken with a non-throwing operator and not yet released.
int32_t LiveAllocations();

}  // namespace quorlan::testing

#endif
