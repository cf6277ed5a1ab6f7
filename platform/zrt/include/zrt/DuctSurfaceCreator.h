#pragma once

#include <zrt/types.h>

#include <memory>
#include <optional>

namespace skZRT {

/// Skins a sequence of sections: u runs along them and v across, both over [0, 1].
/// The curves of a section are chained, and each section is turned to run like the one before it.
class ZRT_EXPORT DuctSurfaceCreator {
public:
    enum LengthAdoptionType : int { kNoAdoption = -1, kAdoptFirst = 1, kAdoptSecond = 2, kAdoptBoth = 3 };
    using Sections = std::list<std::list<SplineHandle>>;
    using Supports = std::list<std::list<SurfaceHandle>>;

    /// How closely curves on surfaces are followed, and the widest gap between the curves of a section.
    void setCurveTolerances(double fit, double gap) {
        mFitTolerance = toleranceOr(fit);
        mGap = toleranceOr(gap);
    }
    /// Section i is made of entry i of `inSpace`, and of entry i of `onSurfaces`, whose curves lie in the (u, v) of the
    /// surfaces of entry i of `supports`, one for each or one for all, and may run on over their seams. Set the curve
    /// tolerances first.
    /// There are no sections at all when one of them does not form a chain.
    void setInputCurves(const Sections& inSpace, const Sections& onSurfaces, const Supports& supports);
    /// Appends each section as one curve.
    void getAssembledCurves(std::list<SplineHandle>& curves) const;
    /// The part of each assembled curve that is used, in fractions of its length. Empty vectors mean all of it.
    void setInputRanges(const std::vector<double>& starts, const std::vector<double>& ends) {
        mStarts = starts;
        mEnds = ends;
    }

    void setDeviationTolerance(double tolerance) { mTolerance = toleranceOr(tolerance); }
    void setParameterization(int degreeU, int degreeV, int spansU, int spansV) {
        mAlong.fixedDegree = degreeU;
        mAcross.fixedDegree = degreeV;
        mAlong.fixedSpans = spansU;
        mAcross.fixedSpans = spansV;
    }
    void setMaxNSegments(int spansU, int /*spansV*/) { mAlong.maxSpans = spansU; }
    void setLimitNSegments(int spansU) { mAlong.spanLimit = spansU; }
    /// Sections correspond by their own parameters, and not by length.
    void setOriginalParameterization(bool alongU, bool /*alongV*/) { mNative = alongU; }
    /// The skin runs on from the last section to the first. It needs three.
    void setClosedTopology(bool closed) { mClosed = closed; }
    /// Sections that have equally many corners, or else joints, meet each other at those.
    void setAutoCoupling(bool couple) { mCouple = couple; }
    /// There is one surface for each stretch between the joints of the sections' curves.
    void setSplitAtLinks(bool split) { mSplitAtLinks = split; }
    /// Joints closer than this to the one before, or to the end, make no split.
    void setShortEdgeTolerance(double length) { mShortEdge = length; }

    /// Raises the middle of a skin of two sections by `height` along Su x Sv. `position` is the fraction of the way
    /// across at which it is raised. The crown is a parabola whatever the fullness.
    void setAbsoluteCrown(bool on, double height, double /*fullness*/, double position) {
        mAbsoluteCrown = on ? std::optional(Crown{height, position}) : std::nullopt;
    }
    /// The same by a share of the distance between the sections.
    void setProportionalCrown(bool on, double share, bool /*local*/, double /*fullness*/, double position) {
        mProportionalCrown = on ? std::optional(Crown{share, position}) : std::nullopt;
    }

    // These have no effect: sections keep the length that their ranges give, and nothing is smoothed.
    void setLengthAdoption(LengthAdoptionType, LengthAdoptionType) {}
    void setRelativeLengthTolerance(double) {}
    void setSingleSurface(bool) {}
    void setAvoidMultipleKnots(bool) {}
    void setTangencyMatching(bool) {}
    void setCrownEvaluationBase(bool) {}
    void setAllowNonClamped(bool) {}
    void setForceSplittingU(bool) {}
    void setForceCubicCouplingMapping(bool) {}
    void setSmoothingU(int, double) {}

    /// False for too few sections, neighbours that coincide, ranges that do not suit them, or a missed tolerance.
    bool run();
    /// Appends the sections of the last successful run, cut to their ranges.
    void getTrimmedCurves(std::list<SplineHandle>& curves) const;
    /// Replaces the list. With `separate` the surfaces are also split at each section.
    void getResults(std::list<SurfaceHandle>& results, bool separate) const;
    double getMaxDeviation(skLinear::Point& onSection, skLinear::Point& onSkin) const {
        return mDeviation.report(&onSection, &onSkin);
    }

    DuctSurfaceCreator();
    ~DuctSurfaceCreator();

private:
    struct Crown {
        double height, position;
    };
    struct Geometry;

    double mFitTolerance = kDefaultTolerance, mGap = kDefaultTolerance, mTolerance = 0.01, mShortEdge = 0;
    std::vector<double> mStarts, mEnds;
    Structure mAlong, mAcross;
    bool mNative = false, mClosed = false, mCouple = true, mSplitAtLinks = false;
    std::optional<Crown> mAbsoluteCrown, mProportionalCrown;
    std::unique_ptr<Geometry> mGeometry;
    Deviation mDeviation;
};

}  // namespace skZRT
