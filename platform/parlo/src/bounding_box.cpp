/*
 * Keeps an axis-aligned box of one to three dimensions as a low and a high bound per axis. An
 * empty box has low above high, which lets set() grow it from nothing and makes the size, centre,
 * cut and ray queries treat it as a special case.
 */
#include <parlo/bounding_box.h>

#include <algorithm>
#include <limits>

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}

TboundingBox::TboundingBox(int dimension) : mDimension(dimension) {
    parlo::requireSize(dimension >= 1 && dimension <= 3);
    mLow.fill(kInfinity);
    mHigh.fill(-kInfinity);
}

bool TboundingBox::empty() const {
    for (int axis = 0; axis < mDimension; ++axis)
        if (mLow[axis] > mHigh[axis]) return true;
    return false;
}

// A low above high on one axis makes the whole box empty.
void TboundingBox::setRange(int axis, double low, double high) {
    mLow[checked(axis)] = low;
    mHigh[checked(axis)] = high;
}

void TboundingBox::set(const TtupleMatrix& points, int homogeneous) {
    const int width = points.tupleSize();
    parlo::requireSize(width >= mDimension + (homogeneous ? 1 : 0));
    *this = TboundingBox(mDimension);
    const DoubleVec values = points.flat();
    for (int start = 0; start < values.length(); start += width) {
        const double weight = homogeneous ? values[start + width - 1] : 1.0;
        for (int axis = 0; axis < mDimension; ++axis) {
            // A point of weight 0 has no finite position, so its coordinates count undivided. A
            // NaN coordinate fails both comparisons and leaves the bounds alone.
            const double x = weight == 0 ? values[start + axis] : values[start + axis] / weight;
            mLow[axis] = std::min(mLow[axis], x);
            mHigh[axis] = std::max(mHigh[axis], x);
        }
    }
}

double TboundingBox::maxSize() const {
    double size = 0;
    for (int axis = 0; axis < mDimension; ++axis) size = std::max(size, mHigh[axis] - mLow[axis]);
    return empty() ? 0 : size;
}

DoubleVec TboundingBox::center() const {
    DoubleVec middle(mDimension);
    for (int axis = 0; axis < mDimension && !empty(); ++axis) middle[axis] = (mLow[axis] + mHigh[axis]) / 2;
    return middle;
}

TboundingBox TboundingBox::cut(int axis, double from, double to) const {
    TboundingBox part = *this;
    // The fractions refer to the old range: cutting [0, 8] from 0.25 to 0.5 leaves [2, 4].
    if (!empty()) part.setRange(axis, std::lerp(low(axis), high(axis), from), std::lerp(low(axis), high(axis), to));
    return part;
}

bool TboundingBox::intersect(const DoubleVec& origin, const DoubleVec& direction, double limit) const {
    if (empty()) return false;
    double enter = 0;
    double leave = kInfinity;
    double squaredSpeed = 0;
    for (int axis = 0; axis < mDimension; ++axis) {
        const double speed = direction[axis];
        const double toLow = mLow[axis] - origin[axis];
        const double toHigh = mHigh[axis] - origin[axis];
        if (!std::isfinite(speed) || !std::isfinite(origin[axis])) return false;
        if (speed == 0) {
            if (toLow > 0 || toHigh < 0) return false;
            continue;
        }
        squaredSpeed += speed * speed;
        // The ray is inside all slabs between the latest entry and the earliest exit. From 0 at
        // speed 2, the slab [2, 4] gives 1 to 2; from 6 at speed -2 the bounds swap roles and
        // again give 1 to 2.
        enter = std::max(enter, (speed > 0 ? toLow : toHigh) / speed);
        leave = std::min(leave, (speed > 0 ? toHigh : toLow) / speed);
    }
    // The slack keeps rounding from letting a ray slip between two boxes that share a face.
    return enter <= leave * (1 + 1e-14) && (limit < 0 || enter * std::sqrt(squaredSpeed) <= limit);
}
