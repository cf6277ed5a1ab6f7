#pragma once

// Curves as polylines. An adaptive one stays within `tolerance` of the curve, whose tangent turns by at most 10 degrees
// along each segment. A null or empty curve gives false or null and, unless said otherwise, leaves the output alone.

#include <nk/records.h>
#include <plinth/containers.h>
#include <quillory/export.h>
#include <strata/LineStrips.h>
#include <strata/Polyline.h>

namespace skVek {

/// Sets `points` to x, y and z of each point in turn. Double points keep to the tolerance as given. Float points go no
/// finer than a ten-millionth of the curve's size, whatever the tolerance, and each of their coordinates is rounded to
/// the nearest float, by up to half the spacing of floats there: 3.9e-3 at 1e5 from the origin, where floats lie
/// 7.8e-3 apart. Every kink, a knot repeated as often as the degree where the tangent turns, is a point (a corner where
/// the derivative vanishes is only approached within the tolerance); beyond those, the segments number at most 65536
/// over the whole curve, so a curve that needs more keeps to a larger sag than asked, and one with more kinks than that
/// gets a point at each kink and no more (a polyline of 100,000 segments gives 100,001 points).
QUILLORY_EXPORT bool tessCrvToPoints(const nk_spline* curve, sk::vector<float>& points, double tolerance);
QUILLORY_EXPORT bool tessCrvToPoints(const nk_spline* curve, sk::vector<double>& points, double tolerance);

/// Sets the polyline to the float points and their curve parameters, and marks it modified.
QUILLORY_EXPORT bool tessCrvToPolyline(const nk_spline* curve, skGeom::Polyline& polyline, double tolerance);

/// Sets `strips` to one strip of the float points; failure empties it.
QUILLORY_EXPORT bool tessCrvToStrips(const nk_spline* curve, skGeom::LineStrips& strips, double tolerance);

/// Sets the polyline to `count` points, at least 2, at even parameters. It is not marked modified.
QUILLORY_EXPORT bool tessCrvUniformToPolyline(const nk_spline* curve, skGeom::Polyline& polyline, int count);

/// A new spline of degree 1 through the whole points of the list, which the caller owns; null for fewer than two.
QUILLORY_EXPORT nk_spline* tessCrvFromPoint(sk::vector<double>& points);
QUILLORY_EXPORT nk_spline* tessCrvFromPoint(const sk::vector<float>& points);

/// A new spline of degree 1 through the adaptive double points, which the caller owns.
QUILLORY_EXPORT nk_spline* tessCrvToDeg1(const nk_spline* curve, double tolerance);

}  // namespace skVek
