/*
 * Prints warnings, remembering their kinds for the life of the process.
 */
#include "cli/support/Warning.h"

#include <iostream>
#include <set>

namespace quorlan::cli {

void Warn(const std::string& message) { std::cerr << "quorlan: warning: " << message << "\n"; }

void WarnOnce(const std::string& kind, const std::string& message) {
    static std::set<std::string> warned;
    // A repeated kind is dropped even when its message differs.
    if (warned.insert(kind).second) Warn(message);
}

}  // namespace quorlan::cli
