/*
 * Builds a wall from base objects along a rail and keeps copies of what the engine made. The load
 * methods come first, buildWall() gathers the inputs and parameters into one engine call, and
 * results() hands out what the last successful build stored.
 */
#include <quillory/RailWall.h>

#include "flange/engine_inputs.h"

#include <defn/rail_wall.h>

namespace skVek {
namespace {

// A pace is given only with mOption10 above 1 and mFitMode 7. A blend close to either end becomes
// that plain method: 0.0005 gives the low one, 0.9995 the high one, while 0.4 keeps both with
// their factor.
std::optional<defn::FitPace> paceOf(const RailWallParameters& p) {
    using defn::FitMethod;
    if (p.mOption10 <= 1 || p.mFitMode != 7) return std::nullopt;
    const auto method = static_cast<FitMethod>(p.mFitMethod);
    const auto low = static_cast<FitMethod>(p.mBlendLowMethod), high = static_cast<FitMethod>(p.mBlendHighMethod);
    if (method != FitMethod::Blend) return defn::FitPace{method};
    if (p.mBlendFactor < 0.001) return defn::FitPace{low};
    if (p.mBlendFactor > 0.999) return defn::FitPace{high};
    return defn::FitPace{method, low, high, p.mBlendFactor};
}

}  // namespace

void RailWall::loadBaseObjects(Objects& objects, std::vector<int>& flags) {
    mBaseObjects = objects;
    mBaseFlags = flags;
}

void RailWall::loadRail(Curves& curves, std::vector<int>& flags) {
    mRail = curves;
    mRailFlags = flags;
}

void RailWall::loadReferenceObjects(Objects& objects, std::vector<int>& flags) {
    mReferenceObjects = objects;
    mReferenceFlags = flags;
}

RailWall::Status RailWall::buildWall() {
    const RailWallParameters& p = mParameters;
    // The two functions and the pull spline are held in locals because the wall description
    // carries only raw pointers to them.
    const flange::Varying angle(p.mWallAngle, p.mWallAngleFunction, false);
    const flange::Varying height(p.mWallHeight, p.mWallHeightFunction, false);
    const skNK::NKSharedHandle<nk_spline> pull = p.mPullVectorFunction.Spline(false);
    const qb_msf_wall wall{.stance = {.base = {mBaseObjects, mBaseFlags},
                                      .rail = {mRail, mRailFlags},
                                      .draft = p.mWallType != kNormal,
                                      .pull = nk::toVec(p.mPullVector),
                                      .pullFunction = pull.get(),
                                      .angle = angle.value()},
                           .height = height.value(),
                           .range = {p.mRange[0], p.mRange[1]},
                           .pace = paceOf(p),
                           .tolerance = flange::toleranceOf(p.mTolG0)};
    // Returning here leaves the results of an earlier build in place.
    if (qb_msf_railWall(wall, mHeader.edit()) < 0) return kFailure;
    mResultObjects = flange::copiedResults(msf());
    // One flag for each copied object, so that the two lists stay the same length.
    mResultFlags.assign(mResultObjects.size(), p.mWallFlip);
    return kSuccess;
}

std::uint64_t RailWall::results(Objects& objects, std::vector<int>& flags) const {
    objects = mResultObjects;
    flags = mResultFlags;
    return objects.size();
}

}  // namespace skVek
