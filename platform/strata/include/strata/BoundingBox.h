#pragma once

#include <plinth/Matrix.h>
#include <strata/export.h>

#include <algorithm>
#include <limits>

namespace skGeom {

/// An axis-parallel box in single precision. Its faces belong to it.
/// A box starts invalid: it holds nothing, and the first `extend` makes it valid.
struct STRATA_EXPORT BoundingBox {
    static constexpr float kHuge = std::numeric_limits<float>::max();

    float min[3] = {kHuge, kHuge, kHuge};
    float max[3] = {-kHuge, -kHuge, -kHuge};

    BoundingBox() = default;
    /// The box between two opposite corners, in any order.
    BoundingBox(const skLinear::Point& a, const skLinear::Point& b);
    /// The cube that reaches `halfWidth` from `centre` along each axis.
    BoundingBox(const skLinear::PointFlt& centre, float halfWidth);

    bool valid() const { return min[0] <= max[0] && min[1] <= max[1] && min[2] <= max[2]; }
    void invalidate() { *this = BoundingBox(); }

    void extend(const float* xyz) {
        for (int axis = 0; axis < 3; ++axis) {
            min[axis] = std::min(min[axis], xyz[axis]);
            max[axis] = std::max(max[axis], xyz[axis]);
        }
    }
    void extend(const skLinear::PointFlt& point) { extend(point.data()); }
    void extend(const BoundingBox& other) {
        for (int axis = 0; axis < 3; ++axis) {
            min[axis] = std::min(min[axis], other.min[axis]);
            max[axis] = std::max(max[axis], other.max[axis]);
        }
    }
    /// Moves every face of a valid box outward.
    void grow(float margin);
    /// Becomes the box around the eight transformed corners; an invalid box stays invalid.
    void transform(const skLinear::AffineMatrix& matrix);

    bool contains(const float* xyz) const {
        return min[0] <= xyz[0] && xyz[0] <= max[0] && min[1] <= xyz[1] && xyz[1] <= max[1] && min[2] <= xyz[2] &&
               xyz[2] <= max[2];
    }
    /// False when `other` is invalid.
    bool contains(const BoundingBox& other) const {
        return other.valid() && contains(other.min) && contains(other.max);
    }
    bool intersects(const BoundingBox& other) const {
        return min[0] <= other.max[0] && other.min[0] <= max[0] && min[1] <= other.max[1] && other.min[1] <= max[1] &&
               min[2] <= other.max[2] && other.min[2] <= max[2];
    }

    /// 0 for an invalid box.
    float diagonalLength() const;
    int longestAxis() const;
};

}  // namespace skGeom
