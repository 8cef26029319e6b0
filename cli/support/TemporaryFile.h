// A file made beside its destination that takes the destination's place
// only on Commit; until then an existing destination is untouched.
//
// Where the system allows it the temporary has no name (O_TMPFILE): nothing
// is left behind even when the process is killed outright. Elsewhere it is
// named for this process (TemporaryName.h), removed if never committed, and
// a later run removes it if a kill left it.
#ifndef QUORLAN_CLI_SUPPORT_TEMPORARYFILE_H
#define QUORLAN_CLI_SUPPORT_TEMPORARYFILE_H

#include <string>

namespace quorlan::cli {

class TemporaryFile {
public:
    // Creates the empty temporary; throws a CliError naming the destination
    // when its folder cannot take it.
    explicit TemporaryFile(std::string destination);
    ~TemporaryFile();
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    TemporaryFile& operator=(TemporaryFile&&) = delete;

    // A path that opens the temporary (under /proc/self/fd when it has no name).
    const std::string& Path() const { return path_; }
    const std::string& Destination() const { return destination_; }
    // Renames the temporary over the destination. A destination it replaces
    // passes on its mode and, where the process may set them, its owner and
    // group, as a file saved in place would keep them.
    void Commit();

private:
    bool OpenUnnamed();
    void MakeNamed();
    // Gives the unnamed file a name of this process beside the destination.
    std::string LinkBeside() const;

    std::string destination_;
    std::string path_;  // empty once committed or moved from
    int unnamed_ = -1;  // the descriptor of an unnamed temporary
};

}  // namespace quorlan::cli

#endif
