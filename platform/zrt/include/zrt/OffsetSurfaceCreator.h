#pragma once

#include <defn/edge_records.h>
#include <zrt/types.h>

namespace skZRT {

/// Offsets surfaces along their normals, each on its own. An offset keeps the parameters, and so any trimming.
class ZRT_EXPORT OffsetSurfaceCreator {
public:
    enum ErrorCode : int { kDone = 0, kNoSurface = 1, kCollapsed = 2, kToleranceMissed = 3 };

    void setOffset(double distance) { mOffset = distance; }
    /// Only the control points move: degrees, knots and weights stay, whatever the deviation.
    void setTrivialMethod(bool trivial) { mTrivial = trivial; }
    void setFixDegree(int u, int v) { set(&Structure::fixedDegree, u, v); }
    void setMinDegree(int degree) { set(&Structure::minDegree, degree, degree); }
    void setFixNSegments(int u, int v) { set(&Structure::fixedSpans, u, v); }
    void setMaxNSegments(int u, int v) { set(&Structure::maxSpans, u, v); }
    void setLimitNSegments(int u, int v) { set(&Structure::spanLimit, u, v); }
    void setDeviationTolerance(double tolerance) { mTolerance = toleranceOr(tolerance); }
    /// In degrees. It is only reported on; 0 accepts any angle.
    void setMaxAngleTolerance(double angle) { mAngleTolerance = angle; }

    // These have no effect.
    void setShortEdgeTolerance(double) {}
    void setEdgeAccuracy(bool) {}

    /// True when there are surfaces and each has an offset. One that would fold over, because the offset exceeds a
    /// radius of curvature, has none, and nor has one that lacks a normal somewhere, as a surface shrunk to a point.
    /// The first nine arguments and the ranges are ignored, and a pointer may be null.
    ///
    /// `results`, `codes` and the three vectors of flags are replaced by an entry for each surface; that of a failed
    /// one holds no surface. `resultSeams` becomes a copy of `seams`. The points are those of the largest deviation in
    /// distance and in angle. `failed` becomes the caller's own surfaces that have no offset.
    bool run(const double*, bool, int, bool, bool, bool, bool, bool, bool,
             const std::vector<skVom::SurfaceData>& surfaces, std::vector<skVom::SurfaceData>* results,
             const std::vector<skVom::SeamData>& seams, std::vector<skVom::SeamData>* resultSeams,
             const std::vector<skVom::CrvRange>&, std::vector<int>& codes, std::vector<bool>& withinDistance,
             std::vector<bool>& withinAngle, skLinear::Point* exact, skLinear::Point* onResult,
             skLinear::Point* exactAtAngle, skLinear::Point* onResultAtAngle, std::vector<bool>& collapsed,
             std::vector<nk_surface*>& failed) const;

private:
    void set(int Structure::*field, int u, int v) {
        mU.*field = u;
        mV.*field = v;
    }

    double mOffset = 0, mTolerance = kDefaultTolerance, mAngleTolerance = 0;
    bool mTrivial = false;
    Structure mU, mV;
};

}  // namespace skZRT
