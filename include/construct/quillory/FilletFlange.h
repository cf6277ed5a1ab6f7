#pragma once

#include <quillory/FilletFlangeParameters.h>
#include <quillory/HemFlange.h>
#include <quillory/PrimaryFillet.h>
#include <quillory/RailWall.h>

namespace skVek {

/// A flange that leaves a panel along a smooth rail, in three stages: a wall on the rail, a fillet between panel and
/// wall, and a hem that follows the fillet's ball.
///
///     flange.loadBaseObjects(panel, flags);
///     flange.loadRail(rail, railFlags);
///     flange.parameters().mFilletRadius = 2;
///     if (flange.initialiseForCrossSections(flange.rebuildWhat()) == FilletFlange::kSuccess)
///         flange.createCrossSection01(0.5, nullptr, &geometry);
class QUILLORY_EXPORT FilletFlange {
public:
    enum Status : std::int32_t {
        kNotBuilt = 0,
        kWallFailed = 2,
        kFilletFailed = 3,
        kHemFailed = 4,
        kShiftFailed = 5,
        kSuccess = 6,
        kUnknownLevel = 7,
    };
    enum RebuildLevel : std::int32_t {
        kNothing = 0,
        kEverything = 1,
        kFromWall = 2,
        kFromFillet = 3,
        kHemOnly = 4,
        kFlangeOnly = 5,  ///< Rebuilds nothing: the sections keep their flange length until the hem is rebuilt.
    };
    using Objects = std::vector<skNK::NKSharedHandle<nk_ob>>;
    using Curves = std::vector<skNK::NKSharedHandle<nk_curve>>;

    FilletFlangeParameters& parameters() { return mParameters; }
    const FilletFlangeParameters& parameters() const { return mParameters; }
    void parameters(const FilletFlangeParameters& parameters) { mParameters = parameters; }

    RailWall& railWall() { return mRailWall; }
    PrimaryFillet& primaryFillet() { return mPrimaryFillet; }
    HemFlange& hemFlange() { return mHemFlange; }

    /// As for `RailWall`. `rebuildWhat` does not notice new inputs: rebuild from the wall after loading any.
    void loadBaseObjects(Objects objects, std::vector<int> flags);
    void loadRail(Curves curves, std::vector<int> flags);

    /// The first stage that the parameters have changed for; `kFromWall` while there is no wall.
    /// It does not notice a change of `mShiftMethod`, other than to `kNoShift`, or of `mWantFlange`.
    RebuildLevel rebuildWhat() const;
    /// Runs the stages from `level` on. One that fails leaves the later ones as they were.
    Status initialiseForCrossSections(RebuildLevel level);

    Status buildWall();
    Status initialisePrimaryFillet();
    /// A shift that cannot be found is left out, and not reported.
    Status initialiseHemFlange();
    Status calculateShiftFunction();
    /// Half as high again as the fillet reaches on either side of the wall; three radii when that cannot be told.
    double calculateWallHeight() const;
    /// Notes, and returns, whether the centre rail runs against the rail. A rebuild does so only after new inputs:
    /// call it after changing a flip, or t and the functions run from the rail's end.
    bool determineRailFlow();
    /// Whether `mFilletFlip` must be set for the fillet to lie on the base; false when that lies on both sides.
    bool determineFilletFlip() const;
    /// Empty when the shift is constant.
    skNK::NKSharedHandle<nk_spline> shiftFunction() const { return mShiftFunction; }

    /// `HemFlange::createCrossSection` from the rail's start at t = 0 to its end at 1; or between the places where the
    /// ball rolls off the base or the wall, if it does so sooner.
    qb_msf_xsect* createCrossSection01(double t, qb_msf_xsect* section, CrossSectionGeometry* geometry);

    /// Each gives a stage's parameters the values that follow from this set, and leaves the others.
    void setParameters(RailWallParameters& wall) const;
    void setParameters(PrimaryFilletParameters& fillet) const;
    void setParameters(HemFlangeParameters& hem) const;

    /// Whether that part was last built with the parameters as they are now.
    bool wallPartEqual() const;
    bool wallHeightPartEqual() const;
    bool filletPartEqual() const;
    bool hemPartEqual() const;
    bool flangePartEqual() const;

    /// A flange has no surfaces of its own: this empties both arguments and returns 0.
    int results(Objects& objects, std::vector<int>& flags, bool flag) const;
    /// Does nothing, and returns `kNotBuilt`.
    Status buildBlend();

    // For reproducing a case. With `disableAfter` each turns itself off for the rest of the process.
    // Call them from one thread at a time.

    /// Writes the base objects and the rail, with their flags, to the next of ffInput1.nk, ffInput2.nk, ... in
    /// `directory`. A file that cannot be opened is skipped.
    void saveInputs(const char* directory, bool disableAfter) const;
    /// Prints the parameters to standard output as assignments to a variable p.
    void unitTestCode(bool disableAfter) const;

private:
    enum RailFlow : std::int32_t { kUndetermined = 0, kForwards = 1, kReversed = 2 };

    std::vector<int> wallFlippedFlags() const;
    bool hasShift() const;

    FilletFlangeParameters mParameters;
    RailWall mRailWall;
    PrimaryFillet mPrimaryFillet;
    HemFlange mHemFlange;
    skNK::NKSharedHandle<nk_spline> mShiftFunction;
    double mShiftValue = 0.0;
    RailFlow mRailFlow = kUndetermined;
    Objects mBaseObjects;
    std::vector<int> mBaseFlags;
    Curves mRail;
    std::vector<int> mRailFlags;
};

}  // namespace skVek
