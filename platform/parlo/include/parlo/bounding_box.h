#pragma once

#include <parlo/tuples.h>

#include <array>

/// An axis-aligned box of up to three dimensions. A plain value: it allocates nothing and copies are independent.
class PARLO_EXPORT TboundingBox {
public:
    /// An empty box.
    explicit TboundingBox(int dimension = 3);

    int dimension() const { return mDimension; }
    bool empty() const;
    double low(int axis) const { return mLow[checked(axis)]; }
    double high(int axis) const { return mHigh[checked(axis)]; }
    void setRange(int axis, double low, double high);

    /// Becomes the box of the leading coordinates of `points`. With `homogeneous` they are first divided by the last
    /// coordinate, unless that is zero.
    void set(const TtupleMatrix& points, int homogeneous);

    /// The longest side; 0 when empty.
    double maxSize() const;
    DoubleVec center() const;

    /// The part between the fractions `from` and `to` of the side along `axis`.
    TboundingBox cut(int axis, double from, double to) const;

    /// Whether the ray meets the box, faces included, within the distance `limit` of its origin. A negative limit is
    /// none. The direction need not be a unit vector.
    bool intersect(const DoubleVec& origin, const DoubleVec& direction, double limit) const;

private:
    std::size_t checked(int axis) const {
        parlo::requireIndex(axis, mDimension);
        return static_cast<std::size_t>(axis);
    }

    int mDimension;
    std::array<double, 3> mLow;
    std::array<double, 3> mHigh;
};
