/*
 * Joins a count to its noun; 0 takes the plural too.
 */
#include "cli/support/Counting.h"

namespace quorlan::cli {

std::string CountOf(int64_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace quorlan::cli
