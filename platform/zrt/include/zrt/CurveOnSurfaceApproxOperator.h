#pragma once

#include <nk/Spline.h>
#include <zrt/types.h>

namespace skZRT {

/// Fits one spline in space to a chain of curves that lie on surfaces.
class ZRT_EXPORT CurveOnSurfaceApproxOperator {
public:
    /// Each curve lies in the (u, v) of its own surface, or all in that of one. They must live until the last run.
    void setCurveOnSurfaces(const sk::list<nk_spline*>& curves, const sk::list<nk_surface*>& surfaces) {
        mCurves = curves;
        mSurfaces = surfaces;
    }
    void setFixDegree(int degree) { mStructure.fixedDegree = degree; }
    /// The degree is the lowest, up to this, that meets the tolerance with the spans allowed.
    void setMaxDegree(int degree) { mMaxDegree = degree; }
    void setFixNSegments(int spans) { mStructure.fixedSpans = spans; }
    void setMaxNSegments(int spans) { mStructure.maxSpans = spans; }
    void setLimitNSegments(int spans) { mStructure.spanLimit = spans; }
    void setDeviationTolerance(double tolerance) { mTolerance = toleranceOr(tolerance); }
    /// What the parameter keeps pace with: 0 the curves' own, 1 length, 2 length and bending, 3 length in (u, v).
    void setDiscMethod(int method) { mMethod = method; }

    // These have no effect.
    void setLimitDegree(int) {}
    void setShortEdgeTolerance(double) {}
    void setDivisions(int) {}
    void setIterations(int) {}
    void setCompensation(bool) {}
    void setSmoothingFactor(double) {}

    bool run();
    /// Appends a new spline, which the caller owns, after a successful run.
    void getResult(sk::list<nk_spline*>& result) const;
    double getResultDeviation(skLinear::Point* onCurves, skLinear::Point* onResult) const {
        return mDeviation.report(onCurves, onResult);
    }

private:
    sk::list<nk_spline*> mCurves;
    sk::list<nk_surface*> mSurfaces;
    Structure mStructure;
    int mMaxDegree = 0, mMethod = 0;
    double mTolerance = kDefaultTolerance;
    nk::Spline mResult;
    Deviation mDeviation;
};

}  // namespace skZRT
