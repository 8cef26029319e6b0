#include "reducer/CentreRefinement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "reducer/OwnedArray.h"

namespace quorlan::reducer {
namespace {

constexpr int32_t kListedNeighbours = 16;

float SquaredDistance(const float* a, const float* b) {
    const float dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return dr * dr + dg * dg + db * db;
}

// For each centre its nearest others by rising distance, so that a colour's
// search can stop where the triangle inequality rules out every farther
// centre. An entry holds the squared distance with its lowest 8 bits
// replaced by the other centre's number: sorting entries sorts by distance,
// and the stored distance is never above the true one.
struct CentreNeighbours {
    uint32_t nearestFirst[kMaxBoxes][kListedNeighbours];
    int32_t listed;  // entries per centre; a search that gets past them tries every centre
    int32_t count;
    float level[3][kMaxBoxes];  // the centres' red, green and blue levels

    static uint32_t Entry(float distance, int32_t other) {
        uint32_t bits;
        std::memcpy(&bits, &distance, sizeof bits);
        return (bits & ~0xFFu) | static_cast<uint32_t>(other);
    }
    static float Distance(uint32_t entry) {
        const uint32_t bits = entry & ~0xFFu;
        float d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    static uint32_t Other(uint32_t entry) { return entry & 0xFF; }

    void SetCentres(const Centre* centres, int32_t centreCount) {
        count = centreCount;
        for (int32_t k = 0; k < count; ++k) {
            for (int axis = 0; axis < 3; ++axis) level[axis][k] = centres[k].channel[axis];
        }
    }

    // Starts each list from the centres it held before, which are mostly
    // still the nearest, so that few others need to be inserted.
    void BuildLists(bool listsHeld) {
        listed = std::min(count - 1, kListedNeighbours);
        float distance[kMaxBoxes];
        for (int32_t j = 0; j < count; ++j) {
            for (int32_t k = 0; k < count; ++k) {
                const float dr = level[0][k] - level[0][j], dg = level[1][k] - level[1][j],
                            db = level[2][k] - level[2][j];
                distance[k] = dr * dr + dg * dg + db * db;
            }
            distance[j] = INFINITY;
            uint32_t* row = nearestFirst[j];
            int32_t n = 0;
            float farthestListed = INFINITY;  // once the row is full
            const auto insert = [&](int32_t k) {
                const uint32_t entry = Entry(distance[k], k);
                int32_t at = n < listed ? n++ : n - 1;
                for (; at > 0 && row[at - 1] > entry; --at) row[at] = row[at - 1];
                row[at] = entry;
                if (n == listed) farthestListed = Distance(row[n - 1]);
            };
            if (listsHeld) {
                uint32_t held[kListedNeighbours];
                std::copy(row, row + listed, held);
                for (int32_t i = 0; i < listed; ++i) insert(static_cast<int32_t>(Other(held[i])));
                for (int32_t i = 0; i < listed; ++i) distance[Other(held[i])] = INFINITY;
            }
            for (int32_t k = 0; k < count; ++k) {
                if (distance[k] < farthestListed) insert(k);
            }
        }
    }

    // The nearest of all centres (to within the 8 bits an entry gives up).
    uint32_t NearestOfAll(const float* colour) const {
        uint32_t best = UINT32_MAX;
        for (int32_t k = 0; k < count; ++k) {
            const float dr = level[0][k] - colour[0], dg = level[1][k] - colour[1], db = level[2][k] - colour[2];
            best = std::min(best, Entry(dr * dr + dg * dg + db * db, k));
        }
        return Other(best);
    }

    // The nearest centre to a colour whose centre so far is `current`, at
    // squared distance `distance`.
    uint32_t Nearest(const ColourPoint& point, const Centre* centres, uint32_t current, float& distance) const {
        // Centres farther than this from `current` cannot be nearer to the colour.
        const float reach = 4 * distance;
        const uint32_t* others = nearestFirst[current];
        uint32_t best = current;
        int32_t n = 0;
        for (; n < listed && Distance(others[n]) <= reach; ++n) {
            const uint32_t other = Other(others[n]);
            const float d = SquaredDistance(point.channel, centres[other].channel);
            if (d < distance) {
                distance = d;
                best = other;
            }
        }
        if (n < listed) return best;
        best = NearestOfAll(point.channel);
        distance = SquaredDistance(point.channel, centres[best].channel);
        return best;
    }
};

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

bool FindCentres(const ColourPoint* points, uint32_t pointCount, const ColourBox* boxes, int32_t boxCount,
                 int32_t passes, Centre* centres) {
    Accumulator totals[kMaxBoxes] = {};
    for (int32_t j = 0; j < boxCount; ++j) {
        for (uint32_t i = boxes[j].begin; i < boxes[j].end; ++i) totals[j].Add(points[i], points[i].pixels);
    }
    MoveToMeans(totals, boxCount, centres);
    if (boxCount < 2 || passes <= 0) return true;

    OwnedArray<uint8_t> nearest;
    std::unique_ptr<CentreNeighbours> neighbours(new (std::nothrow) CentreNeighbours);
    if (!neighbours || !nearest.Allocate(pointCount)) return false;
    for (int32_t j = 0; j < boxCount; ++j) {
        for (uint32_t i = boxes[j].begin; i < boxes[j].end; ++i) nearest[i] = static_cast<uint8_t>(j);
    }
    for (int32_t pass = 0; pass < passes; ++pass) {
        neighbours->SetCentres(centres, boxCount);
        neighbours->BuildLists(pass > 0);
        std::fill(totals, totals + boxCount, Accumulator{});
        uint32_t moved = 0;
        for (uint32_t i = 0; i < pointCount; ++i) {
            const ColourPoint& point = points[i];
            const uint32_t current = nearest[i];
            float distance = SquaredDistance(point.channel, centres[current].channel);
            const uint32_t best = neighbours->Nearest(point, centres, current, distance);
            if (best != current) {
                nearest[i] = static_cast<uint8_t>(best);
                ++moved;
            }
            totals[best].Add(point, point.pixels / std::sqrt(1.0f + distance));
        }
        MoveToMeans(totals, boxCount, centres);
        if (moved == 0) break;
    }
    return true;
}

}  // namespace quorlan::reducer
