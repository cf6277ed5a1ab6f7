#pragma once

#include <defn/export.h>
#include <nk/NKSharedHandle.h>
#include <nk/tolerances.h>

#include <vector>

namespace skVom {

/// Where two splines in space come within a tolerance: one pair of parameters for each crossing, tangency or end
/// touch, and two for a common stretch.
class DEFN_EXPORT SplineIntersector {
public:
    SplineIntersector(skNK::NKSharedHandle<nk_spline> first, skNK::NKSharedHandle<nk_spline> second)
        : mFirst(std::move(first)), mSecond(std::move(second)) {}

    void intersectionTolerance(double tolerance) { mTolerance = tolerance; }
    /// Replaces the list. False, with an empty one, when a spline is missing.
    bool intersect();
    /// On the first spline and on the second, in order along the first.
    const std::vector<std::pair<double, double>>& parameters() const { return mParameters; }

private:
    skNK::NKSharedHandle<nk_spline> mFirst, mSecond;
    double mTolerance = NK_tol_dist;
    std::vector<std::pair<double, double>> mParameters;
};

}  // namespace skVom
