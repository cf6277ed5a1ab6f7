#pragma once

#include <nk/records.h>
#include <plinth/Point.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

/// Whether two consecutive knots of the domain are equal. False for null.
QUILLORY_EXPORT bool curveHasMultiKnots(const nk_spline* spline);
QUILLORY_EXPORT bool surfaceHasMultiKnots(const nk_surface* surface);

/// Appends `count` points at equal steps of arc length, and their parameters; the middle alone when `count` is below 2.
/// Without `includeEnd` they stop one step short, as suits a closed spline. With `reverse` they start at its end.
/// False, appending nothing, when the spline cannot be measured.
QUILLORY_EXPORT bool tesselateSpline(nk_spline* spline, std::vector<skLinear::Point>& points,
                                     std::vector<double>& parameters, int count, bool includeEnd, bool reverse);
QUILLORY_EXPORT bool tesselateSpline(nk_spline* spline, std::vector<skLinear::Point>& points, int count,
                                     bool includeEnd, bool reverse);

/// The whole part of `length` times `density`, plus 1; as near to that as an int can be.
QUILLORY_EXPORT int warpCalculateNumSamples(double length, double density);
/// The same for the spline's length; 0 when it cannot be measured.
QUILLORY_EXPORT int warpCalculateNumSamples(nk_spline* spline, double density);

}  // namespace skVek
