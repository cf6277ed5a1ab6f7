/*
 * Prepares a flange in three stages: a wall along the rail, a primary fillet between the base and
 * that wall, and a hem flange that delivers the cross-sections. Each later stage reads what the
 * one before has built, so initialiseForCrossSections keeps that order and can start at a later
 * stage when the earlier ones still hold. rebuildWhat finds that starting point by comparing the
 * current parameters with those the stages were last given. Loading new base objects or a new rail
 * discards the rail flow, which the wall height and the cross-sections depend on.
 */
#include <quillory/FilletFlange.h>

#include "flange/engine_inputs.h"

#include <defn/primary_fillet.h>
#include <defn/rail_wall.h>
#include <nk/flatten.h>

namespace skVek {
namespace {

bool sizedByCentreRadius(const FilletFlangeParameters& p) {
    return p.mParameterType == kCenterRadius && p.mFilletContinuity != kG1Circular;
}

/// A section sized by its centre radius that bends less than its form factor says needs a taller wall.
double heightScale(const FilletFlangeParameters& p, const nk::Spline& section) {
    if (!sizedByCentreRadius(p)) return 1;
    // Only a successful call with a ratio above 1 raises the factor, and the result never falls
    // below 1. A form factor of 0.8 with a ratio of 1.5 gives 1.2; with a ratio of 0.9 it stays
    // 0.8 and the height is not scaled.
    double formFactor = p.mFilletFormFactor, ratio = 0;
    const nk::Vec3 from = section.tangent(section.domain().lo),
                   to = section.tangent(section.domain().hi, nk::Limit::FromLeft);
    const int order = p.mFilletContinuity == kG2Curvature ? 2 : 1;
    // A degenerate end has no finite tangent and so no angle to measure; the form factor is then
    // used as it is.
    if (isFinite(from) && isFinite(to) &&
        qb_form_factor_centralK_ratio(order, 0, p.mFilletVDegree, formFactor, angleBetween(from, to), &ratio) == 1 &&
        ratio > 1)
        formFactor *= ratio;
    return std::max(1.0, formFactor);
}

/// The radius that the wall is built for.
double wallRadius(const FilletFlangeParameters& p) {
    // A centre radius of 6 with a form factor of 1.2 gives a wall for radius 5.
    return sizedByCentreRadius(p) ? p.mFilletCenterRadius / p.mFilletFormFactor : p.mFilletRadius;
}

}  // namespace

// The flags are fitted to the objects: three objects with one flag get two zeros, and surplus
// flags are dropped. The engine inputs pair the two lists, so their lengths must agree.
void FilletFlange::loadBaseObjects(Objects objects, std::vector<int> flags) {
    mBaseObjects = std::move(objects);
    mBaseFlags = std::move(flags);
    mBaseFlags.resize(mBaseObjects.size());
    mRailFlow = kUndetermined;
}

void FilletFlange::loadRail(Curves curves, std::vector<int> flags) {
    mRail = std::move(curves);
    mRailFlags = std::move(flags);
    mRailFlags.resize(mRail.size());
    mRailFlow = kUndetermined;
}

// Returns a changed copy; mBaseFlags stays as loaded, so calling this repeatedly does not flip
// back and forth.
std::vector<int> FilletFlange::wallFlippedFlags() const {
    std::vector<int> flags = mBaseFlags;
    if (mParameters.mWallFlip)
        for (int& flag : flags) flag = !flag;
    return flags;
}

// Equal flips, both set or both clear, mean reversed; one alone means forwards. The return value
// is true for reversed.
bool FilletFlange::determineRailFlow() {
    mRailFlow = mParameters.mWallFlip == mParameters.mFilletFlip ? kReversed : kForwards;
    return mRailFlow == kReversed;
}

bool FilletFlange::determineFilletFlip() const {
    return qb_msf_railWall_rail_flow({mBaseObjects, wallFlippedFlags()}, {mRail, mRailFlags}, mParameters.mWallFlip) !=
           0;
}

// The levels work as a falling scale: kFromWall runs the three stages, kFromFillet the last two,
// and a level between that and kFlangeOnly just the hem flange. kFlangeOnly returns at once like
// kNothing, without running a stage. The first failure ends the sequence.
FilletFlange::Status FilletFlange::initialiseForCrossSections(RebuildLevel level) {
    if (level < kNothing || level > kFlangeOnly) return kUnknownLevel;
    if (level == kNothing || level == kFlangeOnly) return kSuccess;
    if (level <= kFromWall) {
        // Must be known before buildWall, because the wall height is calculated with the radius
        // function in the direction of the flow.
        if (mRailFlow == kUndetermined) determineRailFlow();
        if (const Status status = buildWall(); status != kSuccess) return status;
    }
    if (level <= kFromFillet)
        if (const Status status = initialisePrimaryFillet(); status != kSuccess) return status;
    return initialiseHemFlange();
}

// Measures a quick trial section instead of building the fillet: from the start of the lead curve
// to the end of the arc, with half as much again to spare. A distance of 4 and a scale of 1.2 give
// 1.5 * 1.2 * 4 = 7.2.
double FilletFlange::calculateWallHeight() const {
    const FilletFlangeParameters& p = mParameters;
    const auto radius = flange::Varying::radius(wallRadius(p), p.mFilletRadiusFunction, mRailFlow == kReversed);
    const flange::Varying angle(p.mWallAngle, p.mWallAngleFunction, false);
    const qb_msf_wall_stance stance{.base = {mBaseObjects, wallFlippedFlags()},
                                    .rail = {mRail, mRailFlags},
                                    .draft = p.mWallType != kNormal,
                                    .pull = nk::toVec(p.mPullVector),
                                    .angle = angle.value()};
    nk_spline *leadRecord = nullptr, *sectionRecord = nullptr;
    const int code = qb_msf_fast_rWall_fil_xse(stance, radius.value(), &leadRecord, &sectionRecord);
    // Ownership is taken before the check, so a record that was delivered is also freed on the
    // early return.
    const nk::Owned<nk_spline> lead(leadRecord), section(sectionRecord);
    // Without a trial section three radii have to do: radius 5 gives a height of 15.
    if (code > 0 || !lead || !section) return 3 * wallRadius(p);

    const nk::Spline arc = nk::flatten(section.get());
    return 1.5 * heightScale(p, arc) * distance(nk::flatten(lead.get()).startPoint(), arc.endPoint());
}

FilletFlange::Status FilletFlange::buildWall() {
    RailWallParameters wall;
    setParameters(wall);
    wall.mWallHeight = calculateWallHeight();
    mRailWall.parameters(wall);
    std::vector<int> flags = wallFlippedFlags();
    mRailWall.loadBaseObjects(mBaseObjects, flags);
    mRailWall.loadRail(mRail, mRailFlags);
    return mRailWall.buildWall() == RailWall::kSuccess ? kSuccess : kWallFailed;
}

// Takes the wall as its flange side, so buildWall must have succeeded before.
FilletFlange::Status FilletFlange::initialisePrimaryFillet() {
    PrimaryFillet& fillet = mPrimaryFillet;
    setParameters(fillet.parameters());
    std::vector<int> flags = wallFlippedFlags();
    fillet.loadFloorObjects(mBaseObjects, flags);
    mRailWall.results(fillet.flangeObjects(), fillet.flangeFlips());
    // The wall's results are written straight into the fillet's own lists and then flipped there.
    // A flag of 1 with mFilletFlip set becomes 0, and without it stays 1.
    for (int& flip : fillet.flangeFlips()) flip = (flip != 0) != fillet.parameters().mFilletFlip;
    // The steps build on each other, and the chain stops at the first that fails.
    const bool built = fillet.init() == PrimaryFillet::kSuccess && fillet.buildCenterRail() != 0 &&
                       fillet.createEndCrossSections() == PrimaryFillet::kSuccess;
    return built ? kSuccess : kFilletFailed;
}

// Reads the engine data of the primary fillet, both for the shift and for the update, so it comes
// last. A failed shift calculation does not stop it; the hem flange then goes on without a shift.
FilletFlange::Status FilletFlange::initialiseHemFlange() {
    calculateShiftFunction();
    setParameters(mHemFlange.parameters());
    mHemFlange.loadBaseObjects(mBaseObjects, wallFlippedFlags());
    mHemFlange.init();
    return mHemFlange.updateData(mPrimaryFillet.msf()) == HemFlange::kSuccess ? kSuccess : kHemFailed;
}

FilletFlange::Status FilletFlange::calculateShiftFunction() {
    // Cleared first, so that neither kNoShift nor a failure leaves a shift from an earlier run.
    mShiftFunction.reset();
    mShiftValue = 0;
    if (mParameters.mShiftMethod == kNoShift) return kSuccess;

    HemFlangeParameters hem;
    setParameters(hem);
    const flange::Varying angle(hem.mFlangeAngle, hem.mFlangeAngleFunction, hem.mReversed);
    double value = 0;
    nk_spline* function = nullptr;
    const int code = qb_msf_panelGap_calc_tangent_shift(
        static_cast<qb_msf_shift_method>(mParameters.mShiftMethod), mPrimaryFillet.msf(),
        flange::hemOf(hem, {mBaseObjects, wallFlippedFlags()}), flange::turnOf(hem, angle), &value, &function);
    // Both 0 and 1 count as success; the function may still be null, in which case the shift is
    // the constant value.
    if (code != 0 && code != 1) return kShiftFailed;
    mShiftFunction.reset(function);
    mShiftValue = value;
    return kSuccess;
}

qb_msf_xsect* FilletFlange::createCrossSection01(double t, qb_msf_xsect* section, CrossSectionGeometry* geometry) {
    const skLinear::Range1d range = mHemFlange.crossSectionRange();
    // The interval is turned round for a reversed rail, so that t = 0 stays the start of the flow.
    // For a range of 2 to 10, t = 0.25 gives 4 forwards and 8 reversed.
    const nk::Interval flow =
        mRailFlow == kReversed ? nk::Interval{range.max, range.min} : nk::Interval{range.min, range.max};
    return mHemFlange.createCrossSection(flow.at(t), section, geometry);
}

int FilletFlange::results(Objects& objects, std::vector<int>& flags, bool) const {
    objects.clear();
    flags.clear();
    return 0;
}

FilletFlange::Status FilletFlange::buildBlend() { return kNotBuilt; }

// Asks from the first stage to the last, because a change in one stage makes the later ones out of
// date too. A wall without results counts as changed, whatever its parameters.
FilletFlange::RebuildLevel FilletFlange::rebuildWhat() const {
    const bool hasWall = mRailWall.msf() && !mRailWall.msf()->results.empty();
    if (!hasWall || !wallPartEqual()) return kFromWall;
    if (!filletPartEqual()) return kFromFillet;
    if (!hemPartEqual()) return kHemOnly;
    return flangePartEqual() ? kNothing : kFlangeOnly;
}

// The height itself is not compared, since it is calculated; wallHeightPartEqual checks the values
// it comes from instead.
bool FilletFlange::wallPartEqual() const {
    const FilletFlangeParameters& p = mParameters;
    const RailWallParameters& wall = mRailWall.parameters();
    return wall.mWallType == p.mWallType && wall.mWallAngle == p.mWallAngle &&
           wall.mWallAngleFunction.equivalent(p.mWallAngleFunction) && wall.mWallFlip == p.mWallFlip &&
           wall.mPullVector == p.mPullVector && wallHeightPartEqual();
}

// The radius is read from the fillet's parameters, where it was last stored. The form factor
// affects the wall only when the section is sized by its centre radius, so a change is ignored
// otherwise.
bool FilletFlange::wallHeightPartEqual() const {
    const FilletFlangeParameters& p = mParameters;
    const PrimaryFilletParameters& fillet = mPrimaryFillet.parameters();
    return (!sizedByCentreRadius(p) || fillet.mFilletFormFactor == p.mFilletFormFactor) &&
           fillet.mFilletRadius == wallRadius(p) && fillet.mFilletRadiusFunction == p.mFilletRadiusFunction;
}

// Fills a fresh set through the same setParameters that initialisePrimaryFillet uses, so derived
// values are compared with values derived in the same way.
bool FilletFlange::filletPartEqual() const {
    PrimaryFilletParameters wanted;
    setParameters(wanted);
    const PrimaryFilletParameters& fillet = mPrimaryFillet.parameters();
    return fillet.mFilletRadius == wanted.mFilletRadius && fillet.mFilletVDegree == wanted.mFilletVDegree &&
           fillet.mFilletFlip == wanted.mFilletFlip &&
           fillet.mFilletRadiusFunction.equivalent(wanted.mFilletRadiusFunction);
}

bool FilletFlange::hemPartEqual() const {
    const FilletFlangeParameters& p = mParameters;
    const HemFlangeParameters& hem = mHemFlange.parameters();
    const bool sameSize = hem.mFilletRadius == p.mFilletRadius && hem.mFilletCenterRadius == p.mFilletCenterRadius &&
                          hem.mFilletFormFactor == p.mFilletFormFactor && hem.mParameterType == p.mParameterType &&
                          hem.mFilletRadiusFunction.equivalent(p.mFilletRadiusFunction) &&
                          hem.mFormFactorVersion == p.mFormFactorVersion;
    // The hem flange has a continuity for each side, and both are held against the single one of
    // this flange.
    const bool sameShape = hem.mFilletUDegree == p.mFilletUDegree && hem.mFilletVDegree == p.mFilletVDegree &&
                           hem.mContinuityA == p.mFilletContinuity && hem.mContinuityB == p.mFilletContinuity;
    const bool sameTurn = hem.mFlangeType == p.mFlangeType && hem.mFlangeAngle == p.mFlangeAngle &&
                          hem.mFlangeAngleFunction.equivalent(p.mFlangeAngleFunction) &&
                          hem.mFlangePullVector == p.mFlangePullVector && hem.mFlangePullObject == p.mFlangePullObject;
    return sameSize && sameShape && sameTurn && hem.mFilletFlip == p.mFilletFlip && hem.mHasShift == hasShift();
}

bool FilletFlange::flangePartEqual() const {
    const FilletFlangeParameters& p = mParameters;
    const HemFlangeParameters& hem = mHemFlange.parameters();
    if (!hem.mWantFlange || !p.mWantFlange) return true;
    return hem.mFlangeLength == p.mFlangeLength && hem.mFlangeLengthFunction.equivalent(p.mFlangeLengthFunction) &&
           hem.mFlangeUDegree == p.mFlangeUDegree && hem.mFlangeVDegree == p.mFlangeVDegree;
}

}  // namespace skVek
