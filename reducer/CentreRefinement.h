// K-means passes that move each box's mean colour to the centre of the
// colours nearest to it, starting from the boxes of the cut.
#ifndef QUORLAN_REDUCER_CENTREREFINEMENT_H
#define QUORLAN_REDUCER_CENTREREFINEMENT_H

#include <cstdint>

#include "reducer/BoxCut.h"
#include "reducer/ColourPoint.h"

namespace quorlan::reducer {

struct Centre {
    float channel[3];
};

// Centres of the boxes' points: their mean colours by pixels, refined by up
// to `passes` k-means passes over all the points. In the passes a colour's
// pull on its centre falls with its distance (pixels / sqrt(1 + squared
// distance)), which keeps each centre in the dense core of its colours, where
// most pixels are. False when the passes have no memory: the means alone
// are not the palette these points give.
bool FindCentres(const ColourPoint* points, uint32_t pointCount, const ColourBox* boxes, int32_t boxCount,
                 int32_t passes, Centre* centres);

}  // namespace quorlan::reducer

#endif
