#pragma once

// Closest points. One on a boundary has exactly the boundary's parameter.
//
// The searches of a whole object are exhaustive: no point is nearer by more than rounding. Only a span that holds a
// whole curve of almost equally near points, askew to its parameter lines, is resolved no finer than a 64th of its
// size, and takes milliseconds.

#include <nk/Spline.h>
#include <nk/Surface.h>

namespace nk {

struct CurveFoot {
    double t = 0;
    Vec3 point;
    double distance = kInfinity;
};

struct SurfaceFoot {
    Vec2 uv;
    Vec3 point;
    double distance = kInfinity;
};

/// The closest point of the whole spline.
NK_EXPORT CurveFoot closestPoint(const Spline& spline, const Vec3& target);
/// The local minimum of the distance that is reached from `seed`, within `limits`. Limits beyond the domain let the
/// search run on over the natural extension, or over the seam of a periodic spline; the result is then not wrapped.
NK_EXPORT CurveFoot closestPointNear(const Spline& spline, const Vec3& target, double seed, Interval limits);
NK_EXPORT SurfaceFoot closestPointNear(const Surface& surface, const Vec3& target, Vec2 seed, const Rect& limits);

/// A valid spline prepared for many queries. Threads may share it.
class NK_EXPORT SplineProjector {
public:
    explicit SplineProjector(Spline spline);

    const Spline& spline() const { return mSpline; }

    /// The same foot as `closestPoint(spline(), target)`, to the last bit, but found in about the logarithm of the
    /// spans' time where that visits them all.
    CurveFoot closest(const Vec3& target) const;

private:
    /// A leaf is one span. An inner node's first child follows it.
    struct Node {
        Box box;
        int secondChild = 0;
        int span = 0;  ///< A leaf's span, and an inner node's first.
    };

    int build(std::span<const int> spans);

    Spline mSpline;
    std::vector<Node> mNodes;
};

/// A valid surface prepared for many queries. Threads may share it.
class NK_EXPORT SurfaceProjector {
public:
    explicit SurfaceProjector(Surface surface);

    const Surface& surface() const { return mSurface; }
    const Box& box() const { return mNodes.front().box; }

    /// The closest point of the whole surface. When none is nearer than `within`, the distance is infinite.
    SurfaceFoot closest(const Vec3& target, double within = kInfinity) const;
    /// The same, sooner when `hint` is near the answer. Of equally close points, as on a seam, the hint's wins.
    SurfaceFoot closestFrom(const Vec3& target, Vec2 hint) const;
    /// The local minimum reached from `seed` within the domain: the quickest, for marching.
    SurfaceFoot closestNear(const Vec3& target, Vec2 seed) const {
        return closestPointNear(mSurface, target, seed, mSurface.domain());
    }

private:
    /// A leaf is one span. An inner node's first child follows it.
    struct Node {
        Box box;
        int secondChild = 0;
        int spanU = 0, spanV = 0;
    };

    int build(std::span<const int> spansU, std::span<const int> spansV);
    void search(int node, const Vec3& target, SurfaceFoot& best) const;

    Surface mSurface;
    std::vector<Node> mNodes;
};

}  // namespace nk

/// Each returns non-zero on success, and sets `*error`, if given, to non-zero on failure.
/// `point` has the object's dimension.
NK_EXPORT int nk_cls_pt_bs(const nk_spline* spline, const double* point, double* t, int* error);
NK_EXPORT int nk_cls_pt_crv(const nk_curve* curve, const double* point, double* t, int* error);
NK_EXPORT int nk_cls_pt_srf(const nk_surface* surface, const double* point, double* uv, int* error);
