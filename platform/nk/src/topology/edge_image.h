#pragma once

#include "chart.h"
#include "spline_chain.h"

namespace nk {

struct EdgePoint {
    double t = 0;
    Vec2 uv;
    Vec3 point;
    Vec3 tangent;  ///< Of unit length, or zero.
    double speed = 0;
    Vec3 normal;  ///< The surface's.
};

/// The curve in space that a parameter curve draws on a surface.
class EdgeImage {
public:
    /// The chart must outlive the image.
    EdgeImage(const Chart& chart, SplineChain pcurve);

    /// The parameter curve exists and its image is finite. Nothing else may be asked of an image that is not valid.
    bool valid() const { return !mProbes.empty(); }
    const Chart& chart() const { return *mChart; }
    const SplineChain& pcurve() const { return mPcurve; }
    Interval domain() const { return mPcurve.domain(); }

    /// A polyline from end to end that misses no feature of the curve or of the surface under it.
    const std::vector<EdgePoint>& probes() const { return mProbes; }
    const EdgePoint& start() const { return mProbes.front(); }
    const EdgePoint& end() const { return mProbes.back(); }
    /// Lengths are those of the probes' polyline.
    double length() const { return mLengths.back(); }
    double lengthAt(double t) const;
    double parameterAt(double length) const;

    EdgePoint at(double t) const;
    /// The point at `t`, with the tangent and normal that hold on its side towards `other`.
    EdgePoint atTowards(double t, double other) const;

    /// The closest point, to within the distance `accuracy` along the curve.
    EdgePoint closest(const Vec3& target, double accuracy) const;
    /// The closest point that is reached from `seed` within `limits`.
    EdgePoint closestNear(const Vec3& target, double accuracy, double seed, Interval limits) const;

    /// The parameters, ascending, at which the curve meets any of the lines on which `direction` has these values.
    std::vector<double> crossings(Direction direction, std::span<const double> lines) const;
    /// The inner parameters, ascending, at which the curve has a corner or crosses a crease.
    std::vector<double> corners() const;

private:
    std::vector<double> probeParameters() const;

    const Chart* mChart;
    SplineChain mPcurve;
    std::vector<double> mParameters;
    std::vector<double> mLengths;
    std::vector<EdgePoint> mProbes;
};

}  // namespace nk
