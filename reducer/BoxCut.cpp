/*
 * Splits weighted colours into boxes by repeatedly cutting the box that gains most. PlanSplit
 * finds a box's best cut from per-level totals without moving a point; CutIntoBoxes keeps one plan
 * per box, carries out the best and plans again for the two halves. Boxes are index ranges into
 * the caller's array, which is reordered in place.
 */
#include "reducer/BoxCut.h"

#include <algorithm>
#include <cstring>

namespace quorlan::reducer {
namespace {

struct Moments {
    uint32_t points;
    double weight;
    double sum[3];

    static Moments Of(const ColourPoint& point) {
        const double w = point.importance;
        return {1, w, {w * point.channel[0], w * point.channel[1], w * point.channel[2]}};
    }
    void Add(const Moments& other) {
        points += other.points;
        weight += other.weight;
        for (int axis = 0; axis < 3; ++axis) sum[axis] += other.sum[axis];
    }
    // The part of the squared error that the box's mean removes: |sum|^2 / weight.
    double Explained() const {
        // Points of weight 1 at levels 0 and 10 on one axis give 100 / 2 = 50 together but 0 + 100
        // apart: the gain of 50 is the squared error around their mean 5.
        return weight > 0 ? (sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) / weight : 0.0;
    }
};

struct SplitPlan {
    double gain;  // reduction of the squared error, 0 when the box cannot be split
    int axis;
    uint32_t cut;  // the first level of the upper part
};

// The box must hold a point: with none, lowest stays above highest and the size cleared below
// would wrap around.
SplitPlan PlanSplit(const ColourPoint* points, const ColourBox& box) {
    Moments total = {};
    uint32_t lowest[3] = {255, 255, 255};
    uint32_t highest[3] = {0, 0, 0};
    for (uint32_t i = box.begin; i < box.end; ++i) {
        total.Add(Moments::Of(points[i]));
        for (int axis = 0; axis < 3; ++axis) {
            lowest[axis] = std::min(lowest[axis], Level(points[i], axis));
            highest[axis] = std::max(highest[axis], Level(points[i], axis));
        }
    }
    Moments byLevel[3][256];
    for (int axis = 0; axis < 3; ++axis) {
        // Only levels from lowest to highest are cleared, and the loops below touch no others.
        std::memset(byLevel[axis] + lowest[axis], 0, sizeof(Moments) * (highest[axis] - lowest[axis] + 1));
    }
    for (uint32_t i = box.begin; i < box.end; ++i) {
        const Moments point = Moments::Of(points[i]);
        for (int axis = 0; axis < 3; ++axis) byLevel[axis][Level(points[i], axis)].Add(point);
    }
    const double whole = total.Explained();
    SplitPlan best = {0.0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) {
        Moments lower = {};
        // Stopping short of the highest level leaves at least one point in the upper part.
        for (uint32_t level = lowest[axis]; level < highest[axis]; ++level) {
            const Moments& here = byLevel[axis][level];
            // An empty level would give the same two parts as the cut before it.
            if (here.points == 0) continue;
            lower.Add(here);
            Moments upper = {total.points - lower.points, total.weight - lower.weight,
                             {total.sum[0] - lower.sum[0], total.sum[1] - lower.sum[1], total.sum[2] - lower.sum[2]}};
            const double gain = lower.Explained() + upper.Explained() - whole;
            if (gain > best.gain) best = {gain, axis, level + 1};
        }
    }
    return best;
}

}  // namespace

int32_t CutIntoBoxes(ColourPoint* points, uint32_t pointCount, int32_t maxBoxes, ColourBox* boxes) {
    maxBoxes = std::min(maxBoxes, kMaxBoxes);
    if (pointCount == 0 || maxBoxes <= 0) return 0;
    SplitPlan plans[kMaxBoxes];
    boxes[0] = {0, pointCount, {0, 0, 0}, {255, 255, 255}};
    plans[0] = PlanSplit(points, boxes[0]);
    int32_t boxCount = 1;
    while (boxCount < maxBoxes) {
        int32_t chosen = 0;
        for (int32_t i = 1; i < boxCount; ++i) {
            if (plans[i].gain > plans[chosen].gain) chosen = i;
        }
        const SplitPlan plan = plans[chosen];
        // A box whose points share one colour has gain 0, so fewer than maxBoxes may come back.
        if (plan.gain <= 0) break;
        ColourBox& lower = boxes[chosen];
        ColourBox& upper = boxes[boxCount];
        ColourPoint* middle = std::partition(points + lower.begin, points + lower.end, [&](const ColourPoint& p) {
            return Level(p, plan.axis) < plan.cut;
        });
        // Copied before lower changes, so upper inherits the old end and the other bounds. A cut
        // of 100 then leaves lower.high at 99 and upper.low at 100.
        upper = lower;
        upper.begin = static_cast<uint32_t>(middle - points);
        upper.low[plan.axis] = static_cast<uint8_t>(plan.cut);
        lower.end = upper.begin;
        lower.high[plan.axis] = static_cast<uint8_t>(plan.cut - 1);
        // Other boxes keep their points, so their plans still hold.
        plans[chosen] = PlanSplit(points, lower);
        plans[boxCount] = PlanSplit(points, upper);
        ++boxCount;
    }
    return boxCount;
}

}  // namespace quorlan::reducer
