// What an export answers for a reader's result, so that the reader tests
// check the 1 or 0 the host sees.
#ifndef QUORLAN_TESTS_GIFREAD_EXPORTANSWER_H
#define QUORLAN_TESTS_GIFREAD_EXPORTANSWER_H

#include <cstdint>

#include "context/Result.h"

namespace quorlan::testing {

inline int32_t ExportAnswer(const Result& result) { return result.ok() ? 1 : 0; }

}  // namespace quorlan::testing

#endif
