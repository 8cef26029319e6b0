// Counts in words for messages: "1 frame", "2 frames".
#ifndef QUORLAN_CLI_SUPPORT_COUNTING_H
#define QUORLAN_CLI_SUPPORT_COUNTING_H

#include <cstdint>
#include <string>

namespace quorlan::cli {

// The count and the noun, with an s unless the count is 1.
std::string CountOf(int64_t count, const std::string& noun);

}  // namespace quorlan::cli

#endif
