#pragma once

// Shapes whose geometry is known exactly, as values. `record(shape)` makes a kernel record that frees itself.

#include <gtest/gtest.h>
#include <nk/flatten.h>
#include <nk/objects.h>

#include <iosfwd>

namespace nk {
void PrintTo(const Vec3& v, std::ostream* out);
}  // namespace nk

namespace fixtures {

inline nk::Owned<nk_spline> record(const nk::Spline& spline) { return nk::Owned<nk_spline>(nk::toRecord(spline)); }
inline nk::Owned<nk_surface> record(const nk::Surface& surface) { return nk::Owned<nk_surface>(nk::toRecord(surface)); }
inline nk::Owned<nk_curve> curveRecord(const nk::Spline& spline) { return nk::Owned<nk_curve>(nk::toCurve(spline)); }

/// The closed nine-point circle parallel to z = 0, anticlockwise from +x, with the knots 0 to 4 doubled.
nk::Spline circle(double radius = 1, const nk::Vec3& centre = {});
/// Degree 1, with the knots 0, 1, 2, ...
nk::Spline polyline(const std::vector<nk::Vec3>& points, int dim = 3);
/// One span over [0, 1].
nk::Spline bezier(const std::vector<nk::Vec3>& points, int dim = 3);
/// The uniform periodic cubic over [0, 4] on (1, 0), (0, 1), (-1, 0), (0, -1).
nk::Spline periodicCubic();
/// An irregular space curve over [0, spans] with uneven knots: clamped when open or closed, and truly periodic.
nk::Spline wavyCurve(int degree, int spans, int form = NK_OPEN, bool rational = false);

/// The point (width u, height v, 0) on the unit square.
nk::Surface plane(double width = 1, double height = 1);
/// Round the z axis in u over [0, 4]; up from z = 0 in v over [0, 1]. Normals point outwards, here and below.
nk::Surface cylinder(double radius = 1, double height = 1);
/// Biquadratic: round the z axis in u over [0, 4]; from the south pole to the north in v over [0, 2].
nk::Surface sphere(double radius = 1, const nk::Vec3& centre = {});
/// Round the z axis in u over [0, 4]; round the tube, upwards from the outer equator, in v over [0, 4].
nk::Surface torus(double major, double minor);
/// Clamped and bicubic with the knots 0 to `spans`; control point (i, j) is (i, j, sin 0.4i cos 0.3j).
nk::Surface wave(int spans);
/// An irregular surface: `wavyCurve` in u, and a clamped cubic over [0, 3] with uneven knots in v.
nk::Surface wavySurface(int degreeU, int spansU, int formU = NK_OPEN, bool rational = false);

testing::AssertionResult isNear(const nk::Vec3& actual, const nk::Vec3& expected, double tolerance);

/// The largest distance between points of equal parameter, over the domain of `a`.
double deviation(const nk::Spline& a, const nk::Spline& b);
double deviation(const nk::Surface& a, const nk::Surface& b);

}  // namespace fixtures
