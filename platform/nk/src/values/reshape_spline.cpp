/*
 * Rewrites splines in other bases: finer knots, a shorter range, a higher degree, or a basis
 * shared by several splines. Most operations build the target basis and leave the control points
 * to inBasis, which computes each one from a single span of the source. Coordinates are stored
 * multiplied by their weight, so the same linear steps serve plain and rational splines. Periodic
 * splines repeat their first control points at the end, and that overlap is either kept identical
 * or given up by clamping. An empty spline reports failure.
 */
#include <nk/reshape.h>
#include <nk/tolerances.h>
#include <nk/vector_ops.h>

#include <map>

#include "eval/de_boor.h"

namespace nk {
namespace {

/// Adds to `weights`, times `factor`, the weights of one span's control points in its blossom at `arguments`, of
/// which the one at index `omitted` is left out. Taken in ascending order from the span that holds the first knot of
/// the new function's support, every step is a convex combination, however uneven the knots.
void addBlossom(const Basis& basis, int span, const double* arguments, int omitted, double factor, double* weights) {
    // Starting from `factor` instead of 1 scales all the weights at once, so the blossoms of a
    // degree raise can be summed straight into their average.
    double values[NK_MAX_DEGREE + 1];
    values[0] = factor;
    // Steps up to `omitted` read the argument before their own number, later ones skip ahead. With
    // degree 3 and `omitted` 1 the arguments read are 0, 2 and 3; with `omitted` equal to the
    // degree they are the first `degree` ones.
    for (int step = 1; step <= basis.degree; ++step)
        raiseValues(basis.knots.data() + span, step, arguments[step > omitted ? step : step - 1], values);
    for (int i = 0; i <= basis.degree; ++i) weights[i] += values[i];
}

// The right side is a squared length, so 1e-18 stands for a relative difference of 1e-9.
bool hasOverlap(const Spline& spline) {
    const double* head = spline.coef(0);
    const double* tail = spline.coef(spline.basis.spans());
    const int size = spline.degree() * spline.stride();
    return nk_v_dist2(head, tail, size) <= 1e-18 * nk_v_dot(head, head, size);
}

// The form alone is not enough: wrappedAtSeams also marks clamped directions as periodic when
// their sides meet, and those have no overlap to keep.
bool isTrulyPeriodic(const Spline& spline) {
    return spline.form == NK_PERIODIC && spline.basis.isPeriodic() && hasOverlap(spline);
}

/// Makes the overlapping control points identical. One whose support lies outside the domain has no meaningful value.
void closeOverlap(Spline& spline) {
    const int spans = spline.basis.spans();
    // Good tail points go to the head first, and only then is the head copied back; the other
    // order would overwrite them. Running downwards matters when there are fewer spans than the
    // degree, because point i + spans is then itself a head point and must be settled before it is
    // read.
    for (int i = spline.degree() - 1; i >= 0; --i) {
        // The support of a tail point starts at this knot. With a multiple knot at the seam it can
        // start at the domain's end, and the head point is then the one to trust.
        const bool tailBears = spline.basis.knots[i + spans] < spline.domain().hi;
        if (tailBears) nk_V_copy(spline.coef(i + spans), spline.coef(i), spline.stride());
    }
    for (int i = 0; i < spline.degree(); ++i) nk_V_copy(spline.coef(i), spline.coef(i + spans), spline.stride());
}

// The knots from the start of the domain to its end, both included, as Basis::periodic is given
// them here.
std::vector<double> periodOf(const Basis& basis) {
    return {basis.knots.begin() + basis.degree, basis.knots.begin() + basis.count() + 1};
}

void addSorted(std::vector<double>& knots, std::span<const double> added) {
    knots.insert(knots.end(), added.begin(), added.end());
    std::sort(knots.begin(), knots.end());
}

/// The clamped basis over `range` with those inner knots of `basis` that lie strictly inside it.
Basis clampedOver(const Basis& basis, Interval range) {
    Basis result{basis.degree, std::vector<double>(basis.degree + 1, range.lo)};
    // Knots outside the domain of an unclamped basis must not turn into inner knots when the range
    // reaches past it.
    const double lo = std::max(range.lo, basis.domain().lo), hi = std::min(range.hi, basis.domain().hi);
    for (const double knot : basis.knots)
        if (knot > lo && knot < hi) result.knots.push_back(knot);
    // For degree 2, knots 0 0 0 1 2 3 3 3 and the range 0.5 to 2, the result is 0.5 0.5 0.5 1 2 2
    // 2.
    result.knots.resize(result.knots.size() + basis.degree + 1, range.hi);
    return result;
}

/// The part of a periodic spline over a range that runs over the seam.
Spline unrolled(const Spline& spline, Interval range) {
    constexpr double kMostPeriods = 1000;
    const Interval domain = spline.domain();
    if (range.length() > kMostPeriods * domain.length()) return {};
    const double sliver = 1e-12 * range.length();
    std::vector<Spline> pieces;
    double start = domain.wrap(range.lo);
    // Over the domain 0 to 1, the range 0.75 to 2.25 is cut into 0.75 to 1, 0 to 1 and 0 to 0.25.
    for (double left = range.length(); left > sliver; start = domain.lo) {
        const Interval piece{start, std::min(start + left, domain.hi)};
        if (piece.length() > sliver) pieces.push_back(restricted(spline, piece));
        // A piece that stops short of the seam is the last one; setting 0 outright leaves no
        // rounding remainder to loop on.
        left = piece.hi < domain.hi ? 0 : left - piece.length();
    }
    Spline result = joined(pieces);
    // The joined pieces start at the wrapped parameter, so they are moved back to the range asked
    // for.
    if (result.valid()) result.basis.setDomain(range);
    return result;
}

// Each distinct knot gains one repetition along with the degree, which keeps the smoothness there
// as it was. Clamped knots 0 0 0 1 2 2 2 of degree 2 become 0 0 0 0 1 1 2 2 2 2.
Spline elevatedOnce(const Spline& spline) {
    const int degree = spline.degree() + 1;
    std::vector<double> distinct = spline.basis.breakpoints();
    if (isTrulyPeriodic(spline)) {
        std::vector<double> period = periodOf(spline.basis);
        // The first and last breakpoints are the same seam, so only one of them is added.
        addSorted(period, std::span(distinct).subspan(1));
        return inBasis(spline, Basis::periodic(degree, period));
    }
    const Spline source = clamped(spline);
    Basis basis{degree, source.basis.knots};
    addSorted(basis.knots, distinct);
    return inBasis(source, std::move(basis));
}

void matchPoints(std::span<Spline> splines) {
    int dim = 0;
    bool rational = false;
    for (const Spline& spline : splines) {
        dim = std::max(dim, spline.dim);
        rational = rational || spline.rational;
    }
    for (Spline& spline : splines) {
        if (spline.dim != dim) spline = withDimension(spline, dim);
        if (spline.rational != rational) spline = madeRational(spline);
    }
}

void clampToOneDegree(std::span<Spline> splines) {
    int degree = 0;
    for (const Spline& spline : splines) degree = std::max(degree, spline.degree());
    for (Spline& spline : splines) spline = elevated(clamped(spline), degree);
}

/// Both are clamped and alike in degree, dimension and rationality.
void append(Spline& a, Spline b) {
    const int stride = a.stride();
    // This pointer is good only until the insertion below, which may reallocate the points.
    double* joint = a.coef(a.count() - 1);
    // Scaling all of b, weights included, leaves its shape alone but makes the weights agree at
    // the joint. If a ends with weight 2 and b starts with 0.5, b is multiplied by 4.
    if (a.rational)
        nk_V_aA(joint[a.dim] / b.weight(0), b.coefs.data(), b.coefs.data(), static_cast<int>(b.coefs.size()));
    // Ends that do not quite meet are both drawn to their midpoint, and b's first point is then
    // dropped.
    nk_V_mid(joint, b.coef(0), joint, stride);
    a.coefs.insert(a.coefs.end(), b.coefs.begin() + stride, b.coefs.end());

    const double end = a.domain().hi, start = b.domain().lo;
    // The joint keeps `degree` copies of its knot, one fewer than a clamped end, which matches the
    // one shared point.
    a.basis.knots.pop_back();
    // Later knots are shifted so that b starts where a ends; if it already does, they are copied
    // without rounding.
    for (std::size_t i = b.degree() + 1; i < b.basis.knots.size(); ++i)
        a.basis.knots.push_back(start == end ? b.basis.knots[i] : end + (b.basis.knots[i] - start));
    a.form = NK_OPEN;
}

// The outermost knots are left out because they have no influence on the curve inside the domain.
bool nearlyEqual(const Basis& a, const Basis& b, double tolerance) {
    const auto close = [tolerance](double x, double y) { return std::abs(x - y) <= tolerance; };
    return a.degree == b.degree &&
           std::equal(a.knots.begin() + 1, a.knots.end() - 1, b.knots.begin() + 1, b.knots.end() - 1, close);
}

}  // namespace

// Control point j of the new spline is the old spline's blossom at the `degree` knots after knot
// j. The curve is unchanged only if the new basis can represent it, so callers keep the old inner
// knots and add to them. The degree may stay or grow by one; anything else gives an empty spline.
Spline inBasis(const Spline& spline, Basis basis) {
    const int degree = spline.degree();
    const int raise = basis.degree - degree;
    if (!basis.valid() || raise < 0 || raise > 1) return {};
    Spline result(std::move(basis), spline.dim, spline.rational);
    result.form = spline.form;
    const Interval domain = result.domain();
    const int stride = spline.stride();
    for (int j = 0; j < result.count(); ++j) {
        const double* knot = result.basis.knots.data() + j;
        const double start = domain.clamp(knot[0]);
        // At the end of the domain no span follows, so the one to the left is taken.
        const int span = spline.basis.findSpan(start, start == domain.hi ? Limit::FromLeft : Limit::FromRight);
        double weights[NK_MAX_DEGREE + 1] = {};
        // Raising the degree averages the blossoms that leave out each argument in turn. From
        // degree 1 to 2, the point for knots s and t is the mean of the curve's values at s and t.
        if (raise)
            for (int omitted = 0; omitted <= degree; ++omitted)
                addBlossom(spline.basis, span, knot + 1, omitted, 1.0 / (degree + 1), weights);
        else
            addBlossom(spline.basis, span, knot + 1, degree, 1, weights);

        double* target = result.coef(j);
        std::fill_n(target, stride, 0.0);
        for (int i = 0; i <= degree; ++i)
            if (weights[i] != 0) nk_V_peq(target, weights[i], spline.coef(span - degree + i), stride);
    }
    // Each copy of a repeated point was computed separately and may differ by rounding, or lie
    // outside the domain.
    if (spline.form == NK_PERIODIC && domain == spline.domain() && result.basis.isPeriodic() && isTrulyPeriodic(spline))
        closeOverlap(result);
    return result;
}

// A value listed twice, or already a knot, raises the multiplicity. One value outside the domain
// makes the whole call fail.
Spline refined(const Spline& spline, std::span<const double> knots) {
    const Interval domain = spline.domain();
    if (!std::all_of(knots.begin(), knots.end(), [&](double t) { return domain.contains(t); })) return {};
    if (!isTrulyPeriodic(spline)) {
        Basis basis = spline.basis;
        addSorted(basis.knots, knots);
        return inBasis(spline, std::move(basis));
    }
    std::vector<double> period = periodOf(spline.basis);
    addSorted(period, knots);
    return inBasis(spline, Basis::periodic(spline.degree(), period));
}

Spline restricted(const Spline& spline, Interval range) {
    const Interval domain = spline.domain();
    // Turns down empty, reversed, infinite and NaN ranges alike.
    if (!(range.length() > 0) || !std::isfinite(range.length())) return {};
    // An end that misses a knot by rounding would leave a sliver of a span.
    const double tolerance = std::min(NK_tol_knot, 1e-6 * range.length());
    const Interval snapped{spline.basis.snap(range.lo, tolerance), spline.basis.snap(range.hi, tolerance)};
    if (spline.form == NK_PERIODIC && (snapped.lo < domain.lo || snapped.hi > domain.hi))
        return unrolled(spline, range);

    Spline result = inBasis(spline, clampedOver(spline.basis, snapped));
    if (!result.valid()) return {};
    // The cut was made at the snapped ends; the knots now get the exact values asked for, and
    // validity is tested again since they moved.
    std::fill_n(result.basis.knots.begin(), spline.degree() + 1, range.lo);
    std::fill_n(result.basis.knots.rbegin(), spline.degree() + 1, range.hi);
    // A clamped result has no overlap, so periodic drops to closed. This relies on the form values
    // rising from open through closed to periodic.
    result.form = snapped == domain ? std::min<int>(spline.form, NK_CLOSED) : NK_OPEN;
    return result.valid() ? result : Spline{};
}

// An already clamped spline keeps its points, and only its outermost knots are set to the domain's
// ends.
Spline clamped(const Spline& spline) {
    if (!spline.basis.isClamped()) return restricted(spline, spline.domain());
    Spline result = spline;
    result.basis.knots.front() = spline.domain().lo;
    result.basis.knots.back() = spline.domain().hi;
    result.form = std::min<int>(spline.form, NK_CLOSED);
    return result;
}

// Goes up one degree at a time because inBasis takes no larger step. A degree at or below the
// present one returns the spline unchanged.
Spline elevated(const Spline& spline, int degree) {
    if (degree > NK_MAX_DEGREE) return {};
    Spline result = spline;
    while (result.valid() && result.degree() < degree) result = elevatedOnce(result);
    return result;
}

// The domain stays the same: knots 0 0 0 1 4 4 4 become 0 0 0 3 4 4 4.
Spline reversed(const Spline& spline) {
    Spline result = spline;
    const Interval domain = spline.domain();
    std::transform(spline.basis.knots.rbegin(), spline.basis.knots.rend(), result.basis.knots.begin(),
                   [&](double knot) { return domain.mirror(knot); });
    for (int i = 0; i < spline.count(); ++i)
        nk_V_copy(spline.coef(spline.count() - 1 - i), result.coef(i), spline.stride());
    return result;
}

Spline madeRational(const Spline& spline) {
    if (spline.rational) return spline;
    Spline result(spline.basis, spline.dim, true);
    result.form = spline.form;
    // The copy stops before the weight, which stays as the constructor set it.
    for (int i = 0; i < spline.count(); ++i) nk_V_copy(spline.coef(i), result.coef(i), spline.dim);
    return result;
}

Spline withDimension(const Spline& spline, int dim, double fill) {
    if (dim < 1) return {};
    Spline result(spline.basis, dim, spline.rational);
    result.form = spline.form;
    for (int i = 0; i < spline.count(); ++i) {
        // New coordinates are stored multiplied by the weight too: a fill of 5 at weight 2 is
        // stored as 10.
        for (int k = 0; k < dim; ++k) result.coef(i)[k] = k < spline.dim ? spline.coef(i)[k] : fill * spline.weight(i);
        if (spline.rational) result.coef(i)[dim] = spline.weight(i);
    }
    return result;
}

Spline bezierSpan(const Spline& spline, int span) {
    Spline result = inBasis(spline, Basis::bezier(spline.degree(), spline.basis.range(span)));
    result.form = NK_OPEN;
    return result;
}

std::vector<Spline> bezierSpans(const Spline& spline) {
    std::vector<Spline> pieces;
    for (const int span : spline.basis.nonEmptySpans()) pieces.push_back(bezierSpan(spline, span));
    return pieces;
}

Spline joined(const Spline& a, const Spline& b) { return joined(std::vector{a, b}); }

Spline joined(std::span<const Spline> splines) {
    if (splines.empty() || !std::all_of(splines.begin(), splines.end(), [](const Spline& s) { return s.valid(); }))
        return {};
    // A single spline comes back untouched, still periodic if it was; two or more end up clamped
    // and open.
    if (splines.size() == 1) return splines.front();
    std::vector<Spline> pieces(splines.begin(), splines.end());
    matchPoints(pieces);
    clampToOneDegree(pieces);
    Spline result = std::move(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i) append(result, std::move(pieces[i]));
    return result;
}

// Gives all splines the first one's domain and then one common basis, changing them in place. If
// the bases already agree within the tolerance, the points are left alone; otherwise the splines
// are clamped, raised to the highest degree and refined.
void shareBasis(std::span<Spline> splines) {
    if (splines.empty()) return;
    const Interval domain = splines.front().domain();
    const double tolerance = NK_tol_knot * domain.length();
    for (Spline& spline : splines) spline.basis.setDomain(domain);
    if (std::all_of(splines.begin(), splines.end(),
                    [&](const Spline& s) { return nearlyEqual(s.basis, splines.front().basis, tolerance); })) {
        for (Spline& spline : splines.subspan(1)) spline.basis = splines.front().basis;
        return;
    }

    clampToOneDegree(splines);
    const int degree = splines.front().degree();
    // The greatest multiplicity that any spline has at each inner knot. Knots 1 1 in one spline
    // and 1 2 in another give 1 1 2.
    std::map<double, int> multiplicities;
    for (Spline& spline : splines) {
        // Knots that differ from an earlier spline's by rounding become that spline's.
        for (double& knot : spline.basis.knots) {
            // The first known knot not below the tolerance band; it is a match if it does not lie
            // above the band either.
            const auto known = multiplicities.lower_bound(knot - tolerance);
            const bool inner = knot > domain.lo && knot < domain.hi;
            if (inner && known != multiplicities.end() && known->first <= knot + tolerance) knot = known->first;
        }
        for (const double knot : spline.basis.breakpoints())
            if (knot > domain.lo && knot < domain.hi)
                multiplicities[knot] = std::max(multiplicities[knot], spline.basis.multiplicity(knot));
    }
    Basis shared{degree, std::vector<double>(degree + 1, domain.lo)};
    for (const auto& [knot, multiplicity] : multiplicities)
        shared.knots.resize(shared.knots.size() + multiplicity, knot);
    shared.knots.resize(shared.knots.size() + degree + 1, domain.hi);
    for (Spline& spline : splines) spline = inBasis(spline, shared);
}

// Afterwards all splines have the same number of coefficients, which fromRows requires of its
// rows.
void makeCompatible(std::span<Spline> splines) {
    matchPoints(splines);
    shareBasis(splines);
}

}  // namespace nk
