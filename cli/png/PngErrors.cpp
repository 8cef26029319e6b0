/*
 * Stores libpng's error text where the caller can read it, then jumps back; warnings are ignored.
 */
#include "cli/png/PngErrors.h"

#include <cstdio>

namespace quorlan::cli {

void OnPngError(png_structp png, png_const_charp message) {
    auto* kept = static_cast<PngErrorMessage*>(png_get_error_ptr(png));
    std::snprintf(kept->text, sizeof kept->text, "%s", message);
    // libpng requires that its error handler never returns.
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace quorlan::cli
