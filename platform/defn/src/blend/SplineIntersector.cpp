/*
 * Flattens two kernel curves and lists the parameter pairs where they cross; an invalid curve
 * gives false and an empty list.
 */
#include <defn/SplineIntersector.h>

#include <nk/flatten.h>
#include <nk/intersect_curves.h>

namespace skVom {

bool SplineIntersector::intersect() {
    mParameters.clear();
    const nk::Spline first = nk::flatten(mFirst.get()), second = nk::flatten(mSecond.get());
    if (!first.valid() || !second.valid()) return false;
    for (const nk::Crossing& crossing : nk::intersect(first, second, mTolerance))
        mParameters.emplace_back(crossing.t1, crossing.t2);
    return true;
}

}  // namespace skVom
