#include "reducer/CentreRefinement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "reducer/OwnedArray.h"

namespace quorlan::reducer {
namespace {

float SquaredDistance(const float* a, const float* b) {
    const float dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return dr * dr + dg * dg + db * db;
}

// For each centre its nearest others by rising distance, so that a colour's
// search can stop where the triangle inequality rules out every farther
// centre. An entry holds the squared distance with its lowest 8 bits replaced
// by the other centre's number: sorting the entries sorts by distance, and
// the stored distance is never above the true one.
constexpr int32_t kListedNeighbours = 32;

struct CentreNeighbours {
    uint32_t nearestFirst[kMaxBoxes][kMaxBoxes - 1];
    int32_t listed;  // sorted entries per centre; a search that gets past them tries every centre

    static float Distance(uint32_t entry) {
        const uint32_t bits = entry & ~0xFFu;
        float d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    static uint32_t Other(uint32_t entry) { return entry & 0xFF; }

    void Build(const Centre* centres, int32_t count) {
        listed = std::min(count - 1, kListedNeighbours);
        for (int32_t j = 0; j < count; ++j) {
            uint32_t* row = nearestFirst[j];
            int32_t n = 0;
            for (int32_t k = 0; k < count; ++k) {
                if (k == j) continue;
                const float d = SquaredDistance(centres[j].channel, centres[k].channel);
                uint32_t bits;
                std::memcpy(&bits, &d, sizeof bits);
                row[n++] = (bits & ~0xFFu) | static_cast<uint32_t>(k);
            }
            std::nth_element(row, row + listed - 1, row + n);
            std::sort(row, row + listed);
        }
    }
};

uint32_t NearestCentre(const ColourPoint& point, const Centre* centres, int32_t count, uint32_t best,
                       float& bestDistance) {
    for (int32_t k = 0; k < count; ++k) {
        const float d = SquaredDistance(point.channel, centres[k].channel);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<uint32_t>(k);
        }
    }
    return best;
}

struct Accumulator {
    double weight;
    double sum[3];

    void Add(const ColourPoint& point, double w) {
        weight += w;
        for (int axis = 0; axis < 3; ++axis) sum[axis] += w * point.channel[axis];
    }
};

void MoveToMeans(const Accumulator* totals, int32_t count, Centre* centres) {
    for (int32_t j = 0; j < count; ++j) {
        if (totals[j].weight <= 0) continue;
        for (int axis = 0; axis < 3; ++axis) {
            centres[j].channel[axis] = static_cast<float>(totals[j].sum[axis] / totals[j].weight);
        }
    }
}

}  // namespace

void FindCentres(const ColourPoint* points, uint32_t pointCount, const ColourBox* boxes, int32_t boxCount,
                 int32_t passes, Centre* centres) {
    Accumulator totals[kMaxBoxes] = {};
    for (int32_t j = 0; j < boxCount; ++j) {
        for (uint32_t i = boxes[j].begin; i < boxes[j].end; ++i) totals[j].Add(points[i], points[i].pixels);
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
            float bestDistance = SquaredDistance(point.channel, centres[current].channel);
            const float reach = 4 * bestDistance;  // centres farther than this from `current` cannot be nearer
            const uint32_t* others = neighbours->nearestFirst[current];
            int32_t n = 0;
            for (; n < neighbours->listed && CentreNeighbours::Distance(others[n]) <= reach; ++n) {
                const uint32_t other = CentreNeighbours::Other(others[n]);
                const float d = SquaredDistance(point.channel, centres[other].channel);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = other;
                }
            }
            if (n == neighbours->listed) best = NearestCentre(point, centres, boxCount, best, bestDistance);
            if (best != current) {
                nearest[i] = static_cast<uint8_t>(best);
                ++moved;
            }
            totals[best].Add(point, point.pixels / std::sqrt(1.0f + bestDistance));
        }
        MoveToMeans(totals, boxCount, centres);
        if (moved == 0) break;
    }
}

}  // namespace quorlan::reducer
