#pragma once

#include <zrt/types.h>

namespace skZRT {

/// Offsets curves to their left, seen from the side that the normal points to. Curves that follow one another are
/// offset as one chain, which gives a curve for each smooth stretch and one for each outer corner.
class ZRT_EXPORT OffsetCurveCreator {
public:
    enum ErrorCode : int { kNoCurve = 1, kNoDirection = 2, kToleranceMissed = 3, kCollapsed = 4 };
    using Curves = sk::list<nk_spline*>;

    void setOffset(double distance) { mSettings.offset = distance; }
    /// The normal is that of the curves' own plane, on the side of the given one. So it is when that is zero.
    void setAveragePlane(bool average) { mAveragePlane = average; }
    void setNormal(const skLinear::Vector& normal) { mNormal = normal; }
    /// Drops what lies nearer to the curves than the offset.
    void setLoopCutting(bool cut) { mSettings.cutLoops = cut; }
    /// Drops only the overlaps at inner corners and what else loop cutting would, if the chain has a corner.
    void setTailCutting(bool cut) { mSettings.cutTails = cut; }
    /// An outer corner in a plane is closed by the two tangents; on a surface it is always round.
    void setExtrapolation(bool extrapolate) { mSettings.extrapolate = extrapolate; }
    /// Without extrapolation: 0 closes it by a straight line, and more by an arc.
    void setBlendContinuity(int continuity) { mSettings.blendContinuity = continuity; }
    /// An offset on a surface ends at the surface's border, instead of going on over its extension.
    void setClipping(bool clip) { mSettings.clip = clip; }
    /// Only the control points move: degree, knots and weights stay, whatever the deviation.
    void setTrivialMethod(bool trivial) { mSettings.trivial = trivial; }
    void setFixDegree(int degree) { mSettings.structure.fixedDegree = degree; }
    void setMinDegree(int degree) { mSettings.structure.minDegree = degree; }
    void setFixNSegments(int spans) { mSettings.structure.fixedSpans = spans; }
    void setMaxNSegments(int spans) { mSettings.structure.maxSpans = spans; }
    void setLimitNSegments(int spans) { mSettings.structure.spanLimit = spans; }
    void setDeviationTolerance(double tolerance) { mSettings.tolerance = toleranceOr(tolerance); }

    // These have no effect.
    void setTailConnection(bool) {}
    void setShortEdgeTolerance(double) {}
    void setMaxAngleTolerance(double) {}

    /// The unit normal of the plane nearest to the curves, on the side of `reference`. For curves within `tolerance`
    /// of a line it is the part of `reference` across that line. False when there is none.
    bool run(double tolerance, const Curves& curves, const skLinear::Vector& reference, skLinear::Vector& normal) const;

    /// Appends new splines, which the caller owns, to `result`, or on failure an `ErrorCode` to `codes`. `exact` and
    /// `onResult` are where the deviation is largest. `flip` offsets to the right; the arguments before it are ignored.
    bool run(const double*, bool, int, bool, bool flip, const Curves& curves, Curves& result, skLinear::Vector& normal,
             skLinear::Point& exact, skLinear::Point& onResult, sk::vector<int>& codes) const;
    /// The same along the geodesics of `surface`, in whose (u, v) the curves and the results lie.
    bool run(const double*, bool, int, bool, bool flip, const Curves& curves, const nk_surface* surface, Curves& result,
             nk_surface*, skLinear::Point& exact, skLinear::Point& onResult, sk::vector<int>& codes) const;

    struct Settings {
        double offset = 0, tolerance = kDefaultTolerance;
        bool cutLoops = false, cutTails = false, extrapolate = false, clip = false, trivial = false;
        int blendContinuity = 1;
        Structure structure;
    };

private:
    Settings mSettings;
    bool mAveragePlane = false;
    skLinear::Vector mNormal;
};

}  // namespace skZRT
