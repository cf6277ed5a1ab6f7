/*
 * Builds and changes boxes by extending an empty one point by point, and leaves a box that holds
 * no point as it is when growing or transforming.
 */
#include <strata/BoundingBox.h>

#include <cmath>

namespace skGeom {

BoundingBox::BoundingBox(const skLinear::Point& a, const skLinear::Point& b) {
    extend(skLinear::PointFlt(a));
    extend(skLinear::PointFlt(b));
}

BoundingBox::BoundingBox(const skLinear::PointFlt& centre, float halfWidth) {
    extend(centre);
    grow(halfWidth);
}

void BoundingBox::grow(float margin) {
    if (!valid()) return;
    for (int axis = 0; axis < 3; ++axis) {
        min[axis] -= margin;
        max[axis] += margin;
    }
}

void BoundingBox::transform(const skLinear::AffineMatrix& matrix) {
    if (!valid()) return;
    BoundingBox result;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of the number choose the sides: corner 5 is max x, min y, max z. Under a
        // rotation the new box surrounds the turned box, so repeated transforms can enlarge it.
        const skLinear::Point p(corner & 1 ? max[0] : min[0], corner & 2 ? max[1] : min[1],
                                corner & 4 ? max[2] : min[2]);
        result.extend(skLinear::PointFlt(p * matrix));
    }
    *this = result;
}

float BoundingBox::diagonalLength() const {
    return valid() ? std::hypot(max[0] - min[0], max[1] - min[1], max[2] - min[2]) : 0.0f;
}

int BoundingBox::longestAxis() const {
    const float sizes[] = {max[0] - min[0], max[1] - min[1], max[2] - min[2]};
    // Of equal sizes the first axis wins.
    return static_cast<int>(std::max_element(sizes, sizes + 3) - sizes);
}

}  // namespace skGeom
