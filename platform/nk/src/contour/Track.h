#pragma once

#include "contour/zero_set.h"

#include <nk/Spline.h>
#include <nk/Surface.h>

namespace nk::contour {

/// Two parameters closer than this fraction of the domain are the same.
inline constexpr double kSameParameter = 2e-7;

/// A curve in a surface's parameters, of cubic pieces whose own parameter is close to the arc length on the surface.
class Track {
public:
    /// Follows an arc that lies in one span, so that the images differ by at most `tolerance`. The arc is where the
    /// surface meets the plane with the unit `normal`.
    Track(const Arc& arc, const Surface& surface, const Vec3& normal, int spanU, int spanV, double tolerance);

    Vec2 start() const { return mPoints.front().xy(); }
    Vec2 end() const { return mPoints.back().xy(); }
    double length() const { return mBreakpoints.back(); }

    /// Goes on with a track that starts where this one ends.
    void append(const Track& next);
    Spline spline() const;

private:
    class Tracer;

    std::vector<Vec3> mPoints;
    std::vector<double> mBreakpoints{0};
};

/// Joins the tracks that go on from each other, except where more than two meet.
std::vector<Track> linked(std::vector<Track> tracks, const Rect& domain);

}  // namespace nk::contour
