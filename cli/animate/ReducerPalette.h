// Palettes made with the colour-reduction library: from the statistics of
// many frames, or its fixed palette.
#ifndef QUORLAN_CLI_ANIMATE_REDUCERPALETTE_H
#define QUORLAN_CLI_ANIMATE_REDUCERPALETTE_H

#include <quorlan/ColourReducer.h>

#include "cli/image/Picture.h"

namespace quorlan::cli {

// One statistics workspace, fed frame by frame.
class ColourStatistics {
public:
    ColourStatistics();  // throws a CliError without memory
    ~ColourStatistics();
    ColourStatistics(const ColourStatistics&) = delete;
    ColourStatistics& operator=(const ColourStatistics&) = delete;

    // The opaque pixels of a true-colour picture.
    void Add(const Picture& picture);
    // How many colours the statistics hold, at most 256: every distinct
    // colour while there are at most 256 of them.
    int32_t ColourCount();
    // A palette of at most maxColours colours; the statistics start afresh.
    Palette Derive(int32_t maxColours);
    // The workspace's first word, which colour maps are made with.
    uint32_t Word() const;

private:
    ReducerHandle handle_;
    void* workspace_;
};

// The reducer's fixed 216-colour palette.
Palette FixedPalette();

}  // namespace quorlan::cli

#endif
