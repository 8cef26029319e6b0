// Array allocation for the tests that link AllocationFaults.cpp: the global
// array operators are replaced so a test can make one non-throwing array
// allocation fail and count the arrays still held.
#ifndef QUORLAN_TESTS_GIFWRITE_ALLOCATIONFAULTS_H
#define QUORLAN_TESTS_GIFWRITE_ALLOCATIONFAULTS_H

#include <cstdint>

namespace quorlan::testing {

// The n-th non-throwing array allocation from now on returns null (1: the
// next one); 0 lets every allocation succeed.
void FailNthNothrowArrayAllocation(int32_t n);

// Arrays taken with new[] and not yet given back with delete[].
int32_t LiveArrays();

}  // namespace quorlan::testing

#endif
