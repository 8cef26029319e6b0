// A folder given as frames stands for the PNG and JPEG files in it.
#ifndef QUORLAN_CLI_PICTURE_FRAMEFOLDER_H
#define QUORLAN_CLI_PICTURE_FRAMEFOLDER_H

#include <string>
#include <vector>

namespace quorlan::cli {

// The frames, with each folder among them replaced by its files named
// .png, .jpg or .jpeg (in any case), in natural name order (frame2 before
// frame10). Hidden files, other files and subfolders are left out. Throws a
// CliError naming a folder that cannot be read or holds no such file.
std::vector<std::string> ExpandFrameFolders(const std::vector<std::string>& frames);

}  // namespace quorlan::cli

#endif
