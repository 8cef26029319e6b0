// Control of the allocation double linked into the fault-injection tests: it
// replaces the global non-throwing operator new and operator new[], the only
// ones the library calls, with versions that count the calls and fail a
// chosen one. Memory still comes from, and goes back to, the usual operators,
// so the sanitizers see every allocation as the library made it.
#ifndef QUORLAN_TESTS_HARDENING_FAILINGALLOCATION_H
#define QUORLAN_TESTS_HARDENING_FAILINGALLOCATION_H

namespace quorlan::testing {

// Sets the count to 0 and disarms the failure.
void ResetAllocations();

// The n-th non-throwing allocation from the last ResetAllocations() on, n
// counted from 1, returns null; the others succeed.
void FailNthAllocation(int n);

// Non-throwing allocations since the last ResetAllocations().
int AllocationCount();

}  // namespace quorlan::testing

#endif
