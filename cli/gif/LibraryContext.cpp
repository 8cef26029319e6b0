/*
 * Ties the library's start and end calls to one object's lifetime, so a constructed object never
 * holds null.
 */
#include "cli/gif/LibraryContext.h"

#include "cli/support/CliError.h"

namespace quorlan::cli {

LibraryContext::LibraryContext() : context_(initReadWrite()) {
    if (context_ == nullptr) throw CliError("the GIF library could not start (out of memory)");
}

LibraryContext::~LibraryContext() { endReadWrite(context_); }

}  // namespace quorlan::cli
