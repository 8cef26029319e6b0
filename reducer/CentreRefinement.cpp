#include "reducer/CentreRefinement.h"

#include <algorithm>
#include <memory>
#include <new>

#include "reducer/OwnedArray.h"

namespace quorlan::reducer {
namespace {

// For each centre the others by rising distance, so that a point's search can
// stop where the triangle inequality rules out every farther centre.
struct CentreNeighbours {
    float distance[kMaxBoxes][kMaxBoxes];  // squared distances between centres
    uint8_t order[kMaxBoxes][kMaxBoxes];   // order[j][0 .. count-2]: the others, nearest first

    void Build(const Centre* centres, int32_t count) {
        for (int32_t j = 0; j < count; ++j) {
            for (int32_t k = 0; k < count; ++k) {
                double d = 0;
                for (int axis = 0; axis < 3; ++axis) {
                    const double delta = centres[j].channel[axis] - centres[k].channel[axis];
                    d += delta * delta;
                }
                distance[j][k] = static_cast<float>(d);
            }
        }
        for (int32_t j = 0; j < count; ++j) {
            uint8_t* others = order[j];
            int32_t n = 0;
            for (int32_t k = 0; k < count; ++k) {
                if (k != j) others[n++] = static_cast<uint8_t>(k);
            }
            const float* row = distance[j];
            std::sort(others, others + n, [row](uint8_t a, uint8_t b) { return row[a] < row[b]; });
        }
    }
};

double SquaredDistance(const ColourPoint& point, const Centre& centre) {
    double d = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double delta = point.channel[axis] - centre.channel[axis];
        d += delta * delta;
    }
    return d;
}

struct Accumulator {
    double weight;
    double sum[3];
};

void MoveToMeans(const Accumulator* totals, int32_t count, Centre* centres) {
    for (int32_t j = 0; j < count; ++j) {
        centres[j].weight = totals[j].weight;
        if (totals[j].weight <= 0) continue;
        for (int axis = 0; axis < 3; ++axis) centres[j].channel[axis] = totals[j].sum[axis] / totals[j].weight;
    }
}

}  // namespace

void FindCentres(const ColourPoint* points, uint32_t pointCount, const ColourBox* boxes, int32_t boxCount,
                 int32_t passes, Centre* centres) {
    Accumulator totals[kMaxBoxes] = {};
    for (int32_t j = 0; j < boxCount; ++j) {
        for (uint32_t i = boxes[j].begin; i < boxes[j].end; ++i) {
            const double w = points[i].weight;
            totals[j].weight += w;
            for (int axis = 0; axis < 3; ++axis) totals[j].sum[axis] += w * points[i].channel[axis];
        }
    }
    MoveToMeans(totals, boxCount, centres);
    if (boxCount < 2 || passes <= 0) return;

    OwnedArray<uint8_t> nearest;
    std::unique_ptr<CentreNeighbours> neighbours(new (std::nothrow) CentreNeighbours);
    if (!neighbours || !nearest.Allocate(pointCount)) return;
    for (int32_t j = 0; j < boxCount; ++j) {
        for (uint32_t i = boxes[j].begin; i < boxes[j].end; ++i) nearest[i] = static_cast<uint8_t>(j);
    }
    for (int32_t pass = 0; pass < passes; ++pass) {
        neighbours->Build(centres, boxCount);
        std::fill(totals, totals + boxCount, Accumulator{});
        uint32_t moved = 0;
        for (uint32_t i = 0; i < pointCount; ++i) {
            const ColourPoint& point = points[i];
            const uint32_t current = nearest[i];
            uint32_t best = current;
            const double currentDistance = SquaredDistance(point, centres[current]);
            double bestDistance = currentDistance;
            const double reach = 4 * currentDistance;  // centres farther from `current` cannot be nearer
            const float* fromCurrent = neighbours->distance[current];
            const uint8_t* others = neighbours->order[current];
            for (int32_t n = 0; n < boxCount - 1; ++n) {
                const uint32_t other = others[n];
                if (fromCurrent[other] > reach) break;
                const double d = SquaredDistance(point, centres[other]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = other;
                }
            }
            if (best != current) {
                nearest[i] = static_cast<uint8_t>(best);
                ++moved;
            }
            Accumulator& total = totals[best];
            const double w = point.weight;
            total.weight += w;
            for (int axis = 0; axis < 3; ++axis) total.sum[axis] += w * point.channel[axis];
        }
        MoveToMeans(totals, boxCount, centres);
        if (moved == 0) break;
    }
}

}  // namespace quorlan::reducer
