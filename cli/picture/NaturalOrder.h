// File names in the order people number them: frame2 before frame10.
#ifndef QUORLAN_CLI_PICTURE_NATURALORDER_H
#define QUORLAN_CLI_PICTURE_NATURALORDER_H

#include <string>

namespace quorlan::cli {

// Runs of digits compare by their value, of any length, the rest byte by
// byte. Names equal so (frame1, frame01) compare byte by byte, so that the
// order is total and the same on every run.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace quorlan::cli

#endif
