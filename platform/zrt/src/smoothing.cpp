/*
 * Smooths curves and surfaces by moving their control points, and blends pairs of them. A curve is
 * treated as a surface with a single row, so that `smoothed` and `merged` serve both kinds. Each
 * operation first brings its input into a common form with `prepared` and writes its result only
 * on success. The smoothing operators then measure the deviation from the initial shape, which is
 * a separate input.
 */
#include <nk/closest.h>
#include <nk/reshape.h>
#include <zrt/smoothing.h>

#include "tools/Fairing.h"
#include "tools/records.h"
#include "tools/sampling.h"

namespace skZRT {

using nk::Direction;

namespace {

/// Clamped unless periodic, so that the outer control points are the border.
nk::Spline prepared(const SplineHandle& handle) {
    const nk::Spline curve = valueOf(handle.get());
    return curve.valid() && curve.form != NK_PERIODIC ? nk::clamped(curve) : curve;
}

nk::Surface prepared(const SurfaceHandle& handle) {
    nk::Surface surface = valueOf(handle.get());
    for (const Direction direction : {Direction::U, Direction::V})
        if (surface.valid() && surface.form(direction) != NK_PERIODIC) surface = nk::clamped(surface, direction);
    return surface;
}

std::optional<nk::Surface> smoothed(const nk::Surface& surface, double weightU, double weightV, bool holdBorder) {
    if (!isSmoothingWeight(weightU) || !isSmoothingWeight(weightV)) return {};
    // Resistance to moving ties the result to the input, while resistance to bending evens it out;
    // the weights set the balance between the two. `solve` may still find no result.
    Fairing fairing(surface, holdBorder);
    fairing.resistMoving(1);
    fairing.resistBending(weightU, weightV, Fairing::Unit::waveOfDomain);
    return fairing.solve();
}

/// Takes back part of each move near the border.
void fadeTowardsBorder(nk::Surface& result, const nk::Surface& input, double influence) {
    // With an influence of 0.5, a control point on the border keeps half of its move, and from a
    // quarter of the domain inwards it keeps all of it. With 1 the border does not move at all.
    // The influence is a divisor, so it must not be 0.
    const auto share = [&](Direction direction, int index) {
        // A direction that closes has no border to fade towards.
        if (input.form(direction) == NK_CLOSED || input.form(direction) == NK_PERIODIC) return 1.0;
        const nk::Basis& basis = input.basis(direction);
        const double fraction = basis.domain().fractionOf(basis.greville(index));
        return std::lerp(1 - influence, 1.0, smoothStep(2 * std::min(fraction, 1 - fraction) / influence));
    };
    for (int j = 0; j < input.v.count(); ++j)
        for (int i = 0; i < input.u.count(); ++i)
            result.setCv(i, j,
                         input.cv(i, j) + std::min(share(Direction::U, i), share(Direction::V, j)) *
                                              (result.cv(i, j) - input.cv(i, j)));
}

std::optional<nk::Surface> merged(double fraction, nk::Surface from, const nk::Surface& to) {
    // Blending control points pairwise makes sense only over equal bases, knots included. A
    // fraction outside [0, 1] is allowed and extrapolates.
    if (!std::isfinite(fraction) || from.u != to.u || from.v != to.v) return {};
    for (int j = 0; j < from.v.count(); ++j)
        for (int i = 0; i < from.u.count(); ++i) from.setCv(i, j, lerp(from.cv(i, j), to.cv(i, j), fraction));
    return from;
}

/// With the dimension of `like`, since a plane curve is smoothed in space.
SplineHandle curveHandleOf(const nk::Surface& row, const SplineHandle& like) {
    return handleOf(nk::withDimension(fromRow(row), std::min(like->dim, 3)));
}

}  // namespace

bool Curve3dSmoothOperator::run() {
    const nk::Spline input = prepared(mInput), initial = valueOf(mInitial.get());
    if (!input.valid()) return false;
    // The single row has no second direction to bend in, so that weight is 0. Holding the border
    // keeps the ends in place.
    const std::optional<nk::Surface> row = smoothed(asRow(input), mWeight, 0, true);
    if (!row) return false;
    mResult = curveHandleOf(*row, mInput);
    // Cleared before the early return, so that no deviation of an earlier run remains when none is
    // measured.
    mDeviation = {};
    if (!mEvaluate || !initial.valid()) return true;
    const nk::Spline result = fromRow(*row);
    // The projector searches the whole initial curve, so the two need not have matching
    // parameters.
    const nk::SplineProjector projector(initial);
    for (const double t : samplesOf(result.basis, 16)) {
        const nk::Vec3 point = result.point(t);
        mDeviation.add(projector.closest(point).point, point);
    }
    return true;
}

bool SurfaceSmoothOperator::run() {
    // Written so that NaN is refused as well.
    if (!(mBorderInfluence >= 0 && mBorderInfluence <= 1)) return false;
    const nk::Surface input = prepared(mInput), initial = valueOf(mInitial.get());
    if (!input.valid()) return false;
    std::optional<nk::Surface> result = smoothed(input, mWeightU, mWeightV, mPreserveBorder);
    if (!result) return false;
    // Must come before the handle is made, and is left out for 0, by which it would divide.
    if (mBorderInfluence > 0) fadeTowardsBorder(*result, input, mBorderInfluence);
    mResult = handleOf(*result);
    mDeviation = {};
    if (!mEvaluate || !initial.valid()) return true;
    for (const nk::Vec2 uv : samplesOf(*result)) {
        const nk::Vec3 point = result->point(uv);
        // The search starts at the same `uv` on the initial surface, which suits a result whose
        // parameters still resemble it.
        mDeviation.add(nk::closestPointNear(initial, point, uv, initial.domain()).point, point);
    }
    return true;
}

bool ConstructionUtils::mergeCurve(double fraction, const SplineHandle& from, const SplineHandle& to,
                                   SplineHandle& result) {
    const nk::Spline a = prepared(from), b = prepared(to);
    // Both are clamped first where they are not periodic, so that curves which differ merely in
    // their end knots can still match.
    const std::optional<nk::Surface> row = a.valid() && b.valid() ? merged(fraction, asRow(a), asRow(b)) : std::nullopt;
    // The larger dimension wins, so blending a plane curve with one in space gives a curve in
    // space.
    if (row) result = curveHandleOf(*row, from->dim >= to->dim ? from : to);
    return row.has_value();
}

bool ConstructionUtils::mergeSurface(double fraction, const SurfaceHandle& from, const SurfaceHandle& to,
                                     SurfaceHandle& result) {
    const nk::Surface a = prepared(from), b = prepared(to);
    const std::optional<nk::Surface> surface = a.valid() && b.valid() ? merged(fraction, a, b) : std::nullopt;
    if (surface) result = handleOf(*surface);
    return surface.has_value();
}

}  // namespace skZRT
