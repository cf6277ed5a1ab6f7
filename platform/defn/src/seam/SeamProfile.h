#pragma once

#include <defn/auto_stitch.h>

namespace defn {

/// The cross section of a seam's strip: x is the distance from the rail and y the height above the surface.
/// Its parameter runs from the fold outwards, and is about its length.
class SeamProfile {
public:
    SeamProfile(const qb_stitch_seam& seam, const qb_stitch_side& side);

    /// The fold leaves room for the stitches, and nothing is negative.
    bool valid() const;
    nk::Interval domain() const { return {mFoldEnd - nk::kPi / 2 * mFold, mRow + mWidth}; }
    /// The parameters at which the curvature jumps.
    std::vector<double> joints() const { return {mFoldEnd, mRow - mGroove, mRow, mRow + mGroove}; }

    /// Positive, and no less than how far the profile strays from the surface.
    double reach() const { return std::abs(mHeight) + mFold + mGrooveDepth + 1e-3 * mWidth; }
    nk::Vec2 point(double t) const;
    double heightAt(double distance) const;

private:
    double mRow, mWidth, mHeight, mFold, mFoldEnd;
    double mGrooveDepth, mGroove;
};

}  // namespace defn
