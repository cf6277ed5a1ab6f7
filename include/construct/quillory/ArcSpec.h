#pragma once

#include <nk/records.h>
#include <plinth/Point.h>
#include <quillory/export.h>

namespace skVek {

/// A circular arc in space. Angles are in degrees, anticlockwise about the normal. Given points must lie in the plane
/// through the centre; they are not projected.
class QUILLORY_EXPORT ArcSpec {
public:
    /// Not valid.
    ArcSpec();
    /// From `a` through `b` to `c`; not valid when they lie on one line.
    ArcSpec(const skLinear::Point& a, const skLinear::Point& b, const skLinear::Point& c);
    /// `end` is moved onto the circle through `start`.
    ArcSpec(const skLinear::Point& center, const skLinear::Normal& n, const skLinear::Point& start,
            const skLinear::Point& end);
    ArcSpec(const skLinear::Point& center, const skLinear::Normal& n, const skLinear::Point& start, double sweep);
    /// Between two angles, measured from `reference`, which also gives the radius.
    ArcSpec(const skLinear::Point& center, const skLinear::Normal& n, const skLinear::Point& reference, double from,
            double to);

    skLinear::Point center() const { return mCenter; }
    skLinear::Normal normal() const { return mNormal; }
    skLinear::Point start() const { return mStart; }
    skLinear::Point end() const { return mEnd; }
    double radius() const { return mRadius; }
    double sweepAngle() const { return mSweepAngle; }
    /// It has a normal, a radius, and a sweep above 0 and up to 360.
    bool isValid() const;

private:
    skLinear::Point mCenter;
    skLinear::Normal mNormal;
    skLinear::Point mStart;
    skLinear::Point mEnd;
    double mRadius = 0;
    double mSweepAngle = 0;
};

// Each returns a new ring of splines, which the caller frees with `nk_db_bs_loop`; null for an arc that is not valid,
// or for a count below 1.

/// The arc in equal polynomial pieces, each of this degree and number of spans.
QUILLORY_EXPORT nk_spline* createArc(const ArcSpec& spec, int pieces, int degree, int spans);
/// The exact arc in equal rational pieces of at least this degree.
QUILLORY_EXPORT nk_spline* createArcRational(const ArcSpec& spec, int pieces, int degree);
/// One polynomial piece from the arc's start through `angle` degrees, whatever its own sweep.
QUILLORY_EXPORT nk_spline* createArc_for_helix(const ArcSpec& spec, double angle, int degree, int spans);

}  // namespace skVek
