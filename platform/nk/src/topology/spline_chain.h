#pragma once

#include <nk/Spline.h>

namespace nk {

/// A composite curve as a value. Each spline's parameters are shifted, if need be, to go on from the one before.
class SplineChain {
public:
    explicit SplineChain(std::vector<Spline> splines);
    explicit SplineChain(const nk_curve* curve);

    /// Nothing else may be asked of an empty chain.
    bool empty() const { return mSplines.empty(); }
    const std::vector<Spline>& splines() const { return mSplines; }
    Interval domain() const { return {mSplines.front().domain().lo, mSplines.back().domain().hi}; }

    /// With the first derivative.
    CurvePoint evaluate(double t, Limit limit = Limit::FromRight) const;
    /// The inner parameters at which the derivative may jump, ascending.
    std::vector<double> joints() const;
    /// The parameter of the point closest to `target`.
    double closest(const Vec3& target) const;
    /// A new curve of the part over `range`, which the caller owns.
    nk_curve* part(Interval range) const;

private:
    std::vector<Spline> mSplines;
};

}  // namespace nk
