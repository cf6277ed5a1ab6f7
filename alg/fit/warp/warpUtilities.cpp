/*
 * Answers questions about repeated knots and places points along a spline at equal steps of arc
 * length. For the latter the spline is flattened and measured first, and each fraction of the
 * total length is then turned back into a parameter. The sample counts that go with a given
 * density are computed here too.
 */
#include <nk/ArcLength.h>
#include <nk/flatten.h>
#include <nk/tolerances.h>
#include <quillory/warpUtilities.h>

#include <climits>

namespace skVek {
namespace {

// Neighbouring nodes may share one knot by pointer or hold equal values; either counts as a
// repeat, and so do two null pointers. The values are compared without a tolerance.
bool sameKnot(const double* a, const double* b) { return a == b || (a && b && *a == *b); }

// The member pointers let one walk serve both directions. Counting down `spans` ends it even if
// the nodes form a ring.
bool repeatsKnot(const nk_snode* node, int spans, nk_snode* nk_snode::*next, double* nk_snode::*knot) {
    for (; spans > 0 && node && node->*next; --spans, node = node->*next)
        if (sameKnot(node->*knot, node->*next->*knot)) return true;
    return false;
}

}  // namespace

bool curveHasMultiKnots(const nk_spline* spline) {
    if (!spline) return false;
    for (const nk_cnode* node = spline->first; node && node != spline->last && node->next; node = node->next)
        if (sameKnot(node->knot, node->next->knot)) return true;
    return false;
}

bool surfaceHasMultiKnots(const nk_surface* surface) {
    return surface && (repeatsKnot(surface->first, surface->spansU, &nk_snode::nextU, &nk_snode::u) ||
                       repeatsKnot(surface->first, surface->spansV, &nk_snode::nextV, &nk_snode::v));
}

// Appends to both lists without clearing them, one parameter for each point. A failure returns
// before anything is appended.
bool tesselateSpline(nk_spline* spline, std::vector<skLinear::Point>& points, std::vector<double>& parameters,
                     int count, bool includeEnd, bool reverse) {
    nk::Spline flat = nk::flatten(spline);
    if (!flat.valid()) return false;
    const nk::ArcLength length(std::move(flat));
    if (!std::isfinite(length.total())) return false;

    const auto append = [&](double fraction) {
        const double t = parameters.emplace_back(length.parameterAt(fraction * length.total()));
        length.spline().point(t).store(points.emplace_back().data());
    };
    // Any count below 2, even a negative one, gives the single point at half the length.
    if (count < 2) {
        append(0.5);
        return true;
    }
    // A count of 5 gives the fractions 0, 0.25, 0.5, 0.75 and 1 with the end, and 0, 0.2, 0.4, 0.6
    // and 0.8 without. Reversed, it is the start of the curve that is left out.
    const double steps = includeEnd ? count - 1 : count;
    for (int k = 0; k < count; ++k) append(reverse ? 1 - k / steps : k / steps);
    return true;
}

bool tesselateSpline(nk_spline* spline, std::vector<skLinear::Point>& points, int count, bool includeEnd,
                     bool reverse) {
    std::vector<double> parameters;
    return tesselateSpline(spline, points, parameters, count, includeEnd, reverse);
}

int warpCalculateNumSamples(double length, double density) {
    const double product = length * density;
    // Clamping to INT_MAX - 1 leaves room for the 1 added, and NaN must be caught before the cast.
    // A product of 2.5 gives 3.
    return std::isnan(product) ? 0 : static_cast<int>(std::clamp<double>(product, INT_MIN, INT_MAX - 1)) + 1;
}

int warpCalculateNumSamples(nk_spline* spline, double density) {
    int error = 0;
    const double length = nk_len_bs(spline, NK_tol_dist, &error);
    return error ? 0 : warpCalculateNumSamples(length, density);
}

}  // namespace skVek
