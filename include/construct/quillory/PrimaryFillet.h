#pragma once

#include <defn/ValueSpline.h>
#include <plinth/Range.h>
#include <quillory/FilletEngineState.h>

namespace skVek {

/// The options and `mParameterMode` have no effect.
class QUILLORY_EXPORT PrimaryFilletParameters {
public:
    /// Of the rolling ball.
    double mFilletRadius = 1.0;
    /// Stands in for the radius when it has more than one pair.
    skModeling::ValueSpline mFilletRadiusFunction{1, false};
    /// Read by `FilletFlange` only.
    bool mFilletFlip = false;
    /// The radius function runs against the centre rail.
    bool mReversed = false;
    std::int32_t mOption1 = 0;
    double mOption2 = 1.0;
    std::int32_t mOption3 = 100;
    std::int32_t mOption4 = 5;
    /// Across the fillet: 3 to 6 in class 1; 5 to 7 in class 2 with a form factor, and else 5.
    std::int32_t mFilletVDegree = 5;
    /// 1: tangent, and circular without a form factor. 2: continuous in curvature. Otherwise a cubic arc.
    std::int32_t mContinuityClass = 1;
    std::int32_t mOption5 = 1;
    /// The form factor counts in mode 2, and in class 2 also in mode 1.
    std::int32_t mFormFactorMode = 0;
    std::int32_t mParameterMode = 0;
    /// The radius of curvature in the middle of a section over the ball's radius.
    double mFilletFormFactor = 0.5;
    double mTolG0 = 0.01;
    double mTolG1 = 0.001745;  ///< In radians.
};

/// A rolling-ball fillet between a floor and a flange that meet in one smooth curve. Load both, then call `init`,
/// `buildCenterRail` and `createEndCrossSections`.
///
/// The ball runs on the side that both normals face, along flange normal x floor normal. The rail parameter is the
/// fraction of the length of the curve in which they meet; its range is all of [0, 1], less the ends at which the ball
/// has rolled off. Cross sections run from the floor to the flange. The engine header owns them until the next `init`.
class QUILLORY_EXPORT PrimaryFillet {
public:
    enum Status : std::int32_t { kSuccess = 1, kFailure = 2 };
    using Objects = std::vector<skNK::NKSharedHandle<nk_ob>>;

    PrimaryFilletParameters& parameters() { return mParameters; }
    const PrimaryFilletParameters& parameters() const { return mParameters; }
    void parameters(const PrimaryFilletParameters& parameters) { mParameters = parameters; }

    /// Surfaces, faces or shells, which are shared. A flag that is not 0 turns its object's normals round.
    void loadFloorObjects(Objects& objects, std::vector<int>& flags);
    void loadFlangeObjects(Objects& objects, std::vector<int>& flags);
    Objects& flangeObjects() { return mFlangeObjects; }
    std::vector<int>& flangeFlips() { return mFlangeFlips; }

    /// Always succeeds: `buildCenterRail` reports inputs that are of no use.
    Status init();
    /// Rolls the ball and builds the surface. 0 when the ball does not fit or the tolerances cannot be met.
    /// Near a joint of two faces that are out of step, only `mTolG0` is kept.
    int buildCenterRail();
    Status createEndCrossSections();

    /// Null outside the range.
    qb_msf_xsect* createCrossSection(double u);
    /// The section that is already at `u`, or else a new one.
    qb_msf_xsect* addCrossSection(double u);
    /// From the first section to the last; unbounded without any.
    skLinear::Range1d crossSectionRange();
    /// Empty for null.
    skNK::NKSharedHandle<nk_spline> crossSectionSpline(qb_msf_xsect* section) const;
    /// The curve in which floor and flange meet; empty without a centre rail.
    skNK::NKSharedHandle<nk_curve> theoreticalIntersection() const;

    /// Replaces both arguments with copies of the fillet's surfaces, each with this flag, and returns their number.
    /// Their v runs from the floor to the flange, and their normal faces the ball.
    int results(Objects& objects, std::vector<int>& flags, bool flag) const;
    /// Writes a line of text for each station of the centre rail: the parameter, the centre and the radius.
    void dumpCenterRail(const char* fileName) const;
    /// Null before `init`.
    qb_msf_header* msf() const { return mHeader.get(); }

private:
    PrimaryFilletParameters mParameters;
    Objects mFloorObjects;
    std::vector<int> mFloorFlags;
    Objects mFlangeObjects;
    std::vector<int> mFlangeFlips;
    skLinear::Range1d mRange = skLinear::Range1d::unbounded();
    FilletEngineState mHeader;
};

}  // namespace skVek
