// A PNG file being written through libpng, released on every path.
#ifndef QUORLAN_CLI_PNG_PNGOUTPUT_H
#define QUORLAN_CLI_PNG_PNGOUTPUT_H

#include <png.h>

#include <cstdio>

#include "cli/png/PngErrors.h"

namespace quorlan::cli {

// Errors come back as PngErrors.h says.
struct PngOutput {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngErrorMessage error;

    ~PngOutput() {
        if (png != nullptr) png_destroy_write_struct(&png, &info);
        if (file != nullptr) std::fclose(file);
    }
};

}  // namespace quorlan::cli

#endif
