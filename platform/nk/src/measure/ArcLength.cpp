/*
 * Measures the length of a spline by integrating its speed, and inverts that to find the parameter
 * at a given length. The constructor cuts the non-empty spans into pieces and stores each with the
 * length that comes before it. Both queries then find one piece by binary search and integrate
 * only inside it. The C functions at the end flatten their input and build this table anew on each
 * call.
 */
#include <nk/ArcLength.h>
#include <nk/eval.h>
#include <nk/flatten.h>
#include <nk/nodes.h>
#include <nk/ring.h>

#include "measure/quadrature.h"
#include "status.h"

namespace nk {
namespace {

double speedAt(const Spline& spline, int span, double t) { return norm(spline.evaluateSpan(span, t, 1).d1); }

double integrateSpeed(const Spline& spline, int span, Interval range) {
    // A span of degree 1 is straight, so the distance between its ends is exact, even where
    // unequal positive weights make the speed vary.
    if (spline.degree() == 1)
        return distance(spline.evaluateSpan(span, range.lo, 0).point, spline.evaluateSpan(span, range.hi, 0).point);
    double length = 0;
    forEachGaussPoint(range, [&](double t, double weight) { length += weight * speedAt(spline, span, t); });
    return length;
}

}  // namespace

ArcLength::ArcLength(Spline spline) : mSpline(std::move(spline)) {
    for (const int span : mSpline.basis.nonEmptySpans()) {
        const Interval range = mSpline.basis.range(span);
        const double estimate = integrateSpeed(mSpline, span, range);
        // Far from the origin, or from parameter 0, rounding limits what subdivision can achieve.
        const double noise = 1e-13 * norm(mSpline.cv(span)) + 1e-15 * estimate * std::abs(range.mid()) / range.length();
        measure(span, range, estimate, 1e-11 * estimate + noise, 0);
    }
}

// The lower half is measured first, because `mTotal` must be the length of all that lies before a
// piece when that piece is stored.
void ArcLength::measure(int span, Interval range, double estimate, double tolerance, int depth) {
    constexpr int kDeepest = 24;
    const Interval lower{range.lo, range.mid()}, upper{range.mid(), range.hi};
    const double lowerLength = integrateSpeed(mSpline, span, lower), upperLength = integrateSpeed(mSpline, span, upper);
    // A NaN length fails this comparison, so the recursion ends and `mTotal` carries the NaN to
    // the caller.
    if (depth < kDeepest && std::abs(lowerLength + upperLength - estimate) > tolerance) {
        measure(span, lower, lowerLength, tolerance, depth + 1);
        measure(span, upper, upperLength, tolerance, depth + 1);
        return;
    }
    mPieces.push_back({span, lower, mTotal});
    mPieces.push_back({span, upper, mTotal + lowerLength});
    mTotal += lowerLength + upperLength;
}

double ArcLength::lengthAt(double t) const {
    if (!(t > mSpline.domain().lo)) return 0;
    if (t >= mSpline.domain().hi) return mTotal;
    // On a joint between two pieces the earlier one is taken, and the integral runs over the whole
    // of it.
    const Piece& piece =
        *std::partition_point(mPieces.begin(), mPieces.end(), [t](const Piece& p) { return p.range.hi < t; });
    return piece.lengthBefore + integrateSpeed(mSpline, piece.span, {piece.range.lo, t});
}

double ArcLength::parameterAt(double length) const {
    if (!(length > 0)) return mSpline.domain().lo;
    if (!(length < mTotal)) return mSpline.domain().hi;
    const auto next = std::partition_point(mPieces.begin(), mPieces.end(),
                                           [length](const Piece& p) { return p.lengthBefore <= length; });
    // There is a piece before `next`, because the first has `lengthBefore` 0 and `length` is
    // positive. Pieces of no length are passed over, which keeps `whole` above 0.
    const Piece& piece = next[-1];
    const double wanted = length - piece.lengthBefore;
    const double whole = (next == mPieces.end() ? mTotal : next->lengthBefore) - piece.lengthBefore;

    // Newton's method, kept inside a shrinking bracket for where the speed vanishes.
    Interval bracket = piece.range;
    double t = bracket.at(wanted / whole);
    for (int iteration = 0; iteration < 60; ++iteration) {
        const double excess = integrateSpeed(mSpline, piece.span, {piece.range.lo, t}) - wanted;
        if (std::abs(excess) <= 1e-13 * whole) break;
        (excess > 0 ? bracket.hi : bracket.lo) = t;
        // Where the speed is 0 this is infinite, fails the bracket test below and makes the step a
        // bisection.
        const double newton = t - excess / speedAt(mSpline, piece.span, t);
        if (newton == t) break;
        t = newton > bracket.lo && newton < bracket.hi ? newton : bracket.mid();
    }
    return t;
}

}  // namespace nk

using namespace nk;

double nk_len_bs(const nk_spline* spline, double, int* error) {
    Spline value = flatten(spline);
    const double length = value.valid() ? ArcLength(std::move(value)).total() : 0;
    return report(hasNodes(spline) && std::isfinite(length), error) ? length : 0;
}

double nk_len_crv(const nk_curve* curve, double tolerance, int* error) {
    if (!report(curve && curve->first, error)) return 0;
    double length = 0;
    for (const nk_spline* spline : ring(curve->first)) {
        int failed = 0;
        length += nk_len_bs(spline, tolerance, &failed);
        // One failed spline makes the whole result 0, not the sum so far.
        if (!report(!failed, error)) return 0;
    }
    return length;
}

void nk_crvp_fs_bs(const nk_spline* spline, double length, double, double* point, double* t, int* error) {
    Spline value = flatten(spline);
    if (!report(value.valid() && std::isfinite(length), error)) return;
    // A length below 0 or beyond the total yields the start or the end of the domain, not an
    // error.
    const double found = ArcLength(std::move(value)).parameterAt(length);
    if (t) *t = found;
    nk_eval_bs_0(found, spline, point);
}

double Nk_get_crv_length_to_pt(const nk_spline* spline, double t) {
    Spline value = flatten(spline);
    return value.valid() ? ArcLength(std::move(value)).lengthAt(t) : 0;
}
