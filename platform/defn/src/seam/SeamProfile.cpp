/*
 * Computes a strip's height and fold from the sizes of a seam and one of its sides. `valid` must
 * hold before points are taken, since the heights divide by the width.
 */
#include "seam/SeamProfile.h"

namespace defn {

namespace {

/// From 1 at 0 to 0 at 1, and level at both.
double fade(double x) {
    // The clamp makes the result constant outside the range. Halfway it is 1 - 0.25 * 2 = 0.5.
    x = std::clamp(x, 0.0, 1.0);
    return 1 - x * x * (3 - 2 * x);
}

}  // namespace

// The groove's half width is cut down so that it ends before the fold and within the strip. The
// members it is computed from must stay declared before it.
SeamProfile::SeamProfile(const qb_stitch_seam& seam, const qb_stitch_side& side)
    : mRow(seam.rowDistance),
      mWidth(seam.width),
      mHeight(seam.height),
      mFold(side.foldRadius),
      mFoldEnd(seam.gap / 2 + side.foldRadius),
      mGrooveDepth(side.groove / 4),
      mGroove(std::min({side.groove, mRow - mFoldEnd, mWidth})) {}

bool SeamProfile::valid() const {
    return mFold >= 0 && mFoldEnd >= mFold && mRow > mFoldEnd && mWidth > 0 && mGroove >= 0 &&
           std::isfinite(mRow + mWidth + mHeight + mGrooveDepth);
}

nk::Vec2 SeamProfile::point(double t) const {
    if (t >= mFoldEnd) return {t, heightAt(t)};
    // The parameter is arc length here. At the domain's low end the angle is a quarter turn, so x
    // is gap / 2. A zero fold never gets here within the domain.
    const double angle = (mFoldEnd - t) / mFold;
    return {mFoldEnd - mFold * std::sin(angle), mHeight - mFold * (1 - std::cos(angle))};
}

double SeamProfile::heightAt(double distance) const {
    const double dip = mGroove > 0 ? mGrooveDepth * fade(std::abs(distance - mRow) / mGroove) : 0;
    return mHeight * fade((distance - mRow) / mWidth) - dip;
}

}  // namespace defn
