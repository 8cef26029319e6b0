// QUORLAN_CHECK(condition): an invariant of the library's own logic, not a
// check of its input. Armed (CMake option QUORLAN_INVARIANT_CHECKS, on in the
// sanitizer and fuzz builds) a broken one aborts with its file and line, so
// fuzzing finds logic faults as well as memory faults. Otherwise the
// condition is not evaluated and the check costs nothing.
#ifndef QUORLAN_CHECKS_INVARIANTCHECK_H
#define QUORLAN_CHECKS_INVARIANTCHECK_H

#if defined(QUORLAN_INVARIANT_CHECKS)

#include <stdio.h>
#include <stdlib.h>

namespace quorlan {

[[noreturn]] inline void InvariantBroken(const char* condition, const char* file, int line) {
    fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    abort();
}

}  // namespace quorlan

#define QUORLAN_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::quorlan::InvariantBroken(#condition, __FILE__, __LINE__))

#else

// Still compiled, so a check cannot go stale unnoticed, but never run.
#define QUORLAN_CHECK(condition) static_cast<void>(sizeof((condition) ? 1 : 0))

#endif

#endif
