/*
 * Computes the positions and planes of evenly stepped and radial sections. Both sweeps give an
 * empty list when the step would lead to kMaxPlanes planes or more.
 */
#include "sections/sweep.h"

#include <plinth/Matrix.h>

namespace skVek::analysis {

using namespace skLinear;

namespace {

constexpr Normal kAxes[] = {Normal::x, Normal::y, Normal::z};

}  // namespace

std::vector<double> sweepPositions(double first, double last, double step) {
    std::vector<double> positions;
    // The negated comparisons reject NaN as well. With last below first the quotient is negative
    // and the loop adds nothing.
    if (!(step > 0) || !((last - first) / step < kMaxPlanes)) return positions;
    for (double position = first; position <= last; position += step) {
        if (!positions.empty() && position == positions.back()) break;  // The step is lost in rounding.
        positions.push_back(position);
    }
    return positions;
}

Plane axisPlane(int axis, double position) {
    Point point;
    point[axis] = position;
    return {point, kAxes[axis]};
}

std::vector<Plane> radialPlanes(const Point& centre, int axis, double step) {
    // A step of pi / 2 gives 4 planes. A step of zero gives infinity, which the check below turns
    // away.
    const double count = std::floor(2 * std::numbers::pi / step);
    std::vector<Plane> planes;
    if (!(count < kMaxPlanes)) return planes;
    const AffineMatrix turn = AffineMatrix().rotate(kAxes[axis], step);
    // The starting normal is at right angles to the axis: for axis 2, z, it is kAxes[1], y.
    Normal normal = kAxes[(axis + 2) % 3];
    for (int k = 0; k < count; ++k) {
        planes.emplace_back(centre, normal);
        normal = normal * turn;
    }
    return planes;
}

}  // namespace skVek::analysis
