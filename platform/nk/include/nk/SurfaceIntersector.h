#pragma once

#include <nk/Surface.h>
#include <nk/intersect_curves.h>

#include <memory>

namespace nk {

/// A place where a curve or a ray meets a surface.
struct SurfaceHit {
    double t = 0;
    Vec2 uv;
    Vec3 point;  ///< On the curve or ray.
    int kind = NK_CROSSING_POINT;
    int spline = 0;  ///< Which spline of the curve.
};

/// A surface prepared for intersection with many curves and rays. Threads may share it.
///
/// A crossing, a tangency or a touch within the tolerance is reported once, also at a pole, on a seam or on a joint of
/// the curve; a stretch that lies on the surface by its two ends. Crossings are exact, whatever the tolerance. Where
/// the curve stays within the tolerance from one crossing to the next, as one that grazes the surface does, the first
/// of them is reported; a touch that does not cross, near its closest approach.
class NK_EXPORT SurfaceIntersector {
public:
    explicit SurfaceIntersector(Surface surface);
    ~SurfaceIntersector();

    /// The search needs a valid surface with positive weights, and finds nothing on any other.
    bool valid() const;

    /// The hits in order along a sequence of valid splines with positive weights.
    std::vector<SurfaceHit> intersect(std::span<const Spline> curve, double tolerance) const;

    /// The hits of origin + t direction, for t in `range`, in order.
    std::vector<SurfaceHit> intersect(const Vec3& origin, const Vec3& direction, Interval range,
                                      double tolerance) const;

private:
    struct Prepared;
    std::unique_ptr<const Prepared> mPrepared;
};

}  // namespace nk
