#pragma once

// Exact changes of representation of spline and surface values. Arguments must be `valid()`; where a request makes no
// sense the result is not. Parameters are kept unless a function says otherwise.

#include <nk/Spline.h>
#include <nk/Surface.h>

namespace nk {

/// The same curve over `basis`, whose degree is the spline's or one higher and which, inside its own domain, must be
/// no smoother than the spline at any knot. Beyond the spline's domain the end spans are continued.
NK_EXPORT Spline inBasis(const Spline& spline, Basis basis);

/// With each of `knots`, which lie in the domain, inserted once more. A periodic spline stays periodic.
NK_EXPORT Spline refined(const Spline& spline, std::span<const double> knots);
/// The part over `range`, clamped. A range beyond the domain extends the spline, or, when that is periodic, runs on
/// over the seam. The result is open unless `range` is the domain.
NK_EXPORT Spline restricted(const Spline& spline, Interval range);
/// With clamped ends; periodic becomes closed.
NK_EXPORT Spline clamped(const Spline& spline);
/// Of at least this degree. A periodic spline stays periodic; any other comes out clamped when it is raised.
NK_EXPORT Spline elevated(const Spline& spline, int degree);
/// Running the other way over the same domain.
NK_EXPORT Spline reversed(const Spline& spline);
NK_EXPORT Spline madeRational(const Spline& spline);
/// With coordinates dropped, or added with the value `fill`.
NK_EXPORT Spline withDimension(const Spline& spline, int dim, double fill = 0);
/// Without the inner knots that can go while the curve moves by no more than `tolerance`.
NK_EXPORT Spline simplified(const Spline& spline, double tolerance);

/// One non-empty span as a Bezier curve over its own range.
NK_EXPORT Spline bezierSpan(const Spline& spline, int span);
NK_EXPORT std::vector<Spline> bezierSpans(const Spline& spline);

/// `a` followed by `b`, whose knots are shifted to go on from `a`'s. The two end points are replaced by their mean.
NK_EXPORT Spline joined(const Spline& a, const Spline& b);
NK_EXPORT Spline joined(std::span<const Spline> splines);

/// Gives all the splines one basis, over the first one's domain. They come out clamped unless they already share one.
NK_EXPORT void shareBasis(std::span<Spline> splines);
/// As `shareBasis`, with one dimension and rationality too.
NK_EXPORT void makeCompatible(std::span<Spline> splines);

/// The surface as a polynomial curve along `direction` whose points are whole lines of homogeneous control points.
NK_EXPORT Spline asCurve(const Surface& surface, Direction direction);
/// The reverse of `asCurve`; `like` gives the other direction, the dimension and the rationality.
NK_EXPORT Surface asSurface(const Spline& curve, Direction direction, const Surface& like);

NK_EXPORT Surface refined(const Surface& surface, Direction direction, std::span<const double> knots);
NK_EXPORT Surface restricted(const Surface& surface, Direction direction, Interval range);
NK_EXPORT Surface restricted(const Surface& surface, const Rect& range);
NK_EXPORT Surface clamped(const Surface& surface, Direction direction);
NK_EXPORT Surface clamped(const Surface& surface);
NK_EXPORT Surface elevated(const Surface& surface, Direction direction, int degree);
NK_EXPORT Surface reversed(const Surface& surface, Direction direction);
/// With u and v exchanged.
NK_EXPORT Surface transposed(const Surface& surface);
NK_EXPORT Surface madeRational(const Surface& surface);
NK_EXPORT Surface bezierPatch(const Surface& surface, int spanU, int spanV);

/// The curve on which the parameter `fixed` has this value.
NK_EXPORT Spline isocurve(const Surface& surface, Direction fixed, double value);
/// The curve along an `nk_side`, running towards higher parameters.
NK_EXPORT Spline sideCurve(const Surface& surface, int side);

/// The surface whose rows of control points are those of these compatible curves: u runs along them, and `across`
/// has as many control points as there are rows.
NK_EXPORT Surface fromRows(std::span<const Spline> rows, Basis across);

}  // namespace nk
