// Owns one ReadWriteContext of the library for the length of a command.
#ifndef QUORLAN_CLI_GIF_LIBRARYCONTEXT_H
#define QUORLAN_CLI_GIF_LIBRARYCONTEXT_H

#include <quorlan/Quorlan.h>

namespace quorlan::cli {

class LibraryContext {
public:
    LibraryContext();  // throws a CliError when the library cannot make one
    ~LibraryContext();
    LibraryContext(const LibraryContext&) = delete;
    LibraryContext& operator=(const LibraryContext&) = delete;

    ReadWriteContext* get() const { return context_; }

private:
    ReadWriteContext* context_;
};

}  // namespace quorlan::cli

#endif
