// A file made under a unique name beside its destination. It takes the
// destination's place only on Commit; until then an existing destination is
// untouched, and the temporary is removed if it is never committed.
#ifndef QUORLAN_CLI_TEMPORARYFILE_H
#define QUORLAN_CLI_TEMPORARYFILE_H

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

    const std::string& Path() const { return path_; }
    const std::string& Destination() const { return destination_; }
    // Renames the temporary over the destination.
    void Commit();

private:
    std::string destination_;
    std::string path_;  // empty once committed or moved from
};

}  // namespace quorlan::cli

#endif
