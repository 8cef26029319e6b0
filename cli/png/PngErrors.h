// libpng's errors, caught for the host's PNG reading and writing: the message
// is kept and control goes back by a long jump to the setjmp of the function
// that made the failing call. Those functions hold no objects with
// destructors, so the jump skips nothing.
#ifndef QUORLAN_CLI_PNG_PNGERRORS_H
#define QUORLAN_CLI_PNG_PNGERRORS_H

#include <png.h>

namespace quorlan::cli {

// What libpng said last; give its address as the error pointer.
struct PngErrorMessage {
    char text[256] = "";
};

void OnPngError(png_structp png, png_const_charp message);
// Warnings change nothing in what is read or written, so they go unsaid.
void OnPngWarning(png_structp png, png_const_charp message);

}  // namespace quorlan::cli

#endif
