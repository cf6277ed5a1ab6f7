/*
 * Edits surface records, mostly by flattening them to a Surface, working on that value and writing
 * it back. Much of the work reduces to curves: asCurve views the net as a curve in one direction
 * whose control points are whole rows, and asSurface turns it back. Boundary isocurves decide
 * whether a surface is closed or has poles. Functions that change a record in place go through
 * replace when its poles have to be kept up to date.
 */
#include <nk/nk.h>
#include <nk/reshape.h>

#include "edit/shape.h"
#include "records/storage.h"
#include "records/transcribe.h"
#include "status.h"

using namespace nk;

namespace {

constexpr Direction kDirections[] = {Direction::U, Direction::V};

/// Two curves over one basis coincide when their control points do and their weights are in proportion.
bool coincide(const Spline& a, const Spline& b) {
    // Dividing by the first weights cancels a common factor: weights 1 2 against 3 6 give 2 * 3 /
    // (6 * 1) = 1.
    for (int i = 0; i < a.count(); ++i)
        if (distance(a.cv(i), b.cv(i)) > NK_tol_dist ||
            std::abs(a.weight(i) * b.weight(0) / (b.weight(i) * a.weight(0)) - 1) > 1e-6)
            return false;
    return true;
}

/// The poles follow from the geometry, so a record that had them set gets them back.
bool replace(nk_surface* record, const Surface& value) {
    // Read before assign, which may overwrite the flags.
    const bool hadPoles = record->poleU || record->poleV;
    if (!assign(record, value)) return false;
    if (hadPoles) nk_set_poleuv(record);
    return true;
}

nk_surface* raised(const nk_surface* surface, Direction direction) {
    if (!surface) return nullptr;
    nk_surface* result = toRecord(elevated(flatten(surface), direction, surface->*axisOf(direction).degree + 1));
    if (!result) return nullptr;
    // Raising the degree leaves the shape alone, so the poles can be copied instead of computed
    // again.
    result->poleU = surface->poleU;
    result->poleV = surface->poleV;
    return result;
}

int clampAt(nk_surface* surface, Direction direction, Interval range) {
    return surface && replace(surface, restricted(flatten(surface), direction, range));
}

nk_spline* isocurveRecord(const nk_surface* surface, Direction fixed, double value, nk_spline* reuse) {
    const Surface flat = flatten(surface);
    if (!flat.valid() || !std::isfinite(value)) return nullptr;
    const Interval range = flat.domain()[fixed];
    // Wrapping comes before the range check, so a periodic direction takes any finite value.
    // Elsewhere a value may miss the domain by NK_tol_knot at most and is then moved onto it.
    if (flat.form(fixed) == NK_PERIODIC) value = range.wrap(value);
    return range.contains(value, NK_tol_knot) ? deliver(toRecord(isocurve(flat, fixed, range.clamp(value))), reuse)
                                              : nullptr;
}

int merge(nk_surface* first, nk_surface** second, Direction direction) {
    // Joining a surface to itself is refused, because the second record is given up at the end.
    if (!second || *second == first) return 0;
    Surface a = flatten(first), b = flatten(*second);
    if (!a.valid() || !b.valid() || a.dim != b.dim) return 0;
    // Rows can be joined only if their control points have equal strides, so one rational surface
    // makes both rational.
    if (a.rational || b.rational) {
        a = madeRational(a);
        b = madeRational(b);
    }
    const Direction across = other(direction);
    Spline sections[] = {asCurve(a, across), asCurve(b, across)};
    // Joining along one direction needs the same degree and knots in the other, so that the rows
    // of both surfaces match one to one.
    shareBasis(sections);
    a = asSurface(sections[0], across, a);
    b = asSurface(sections[1], across, b);
    // The result is closed or periodic across the joint only as far as both parts are.
    a.form(across) = std::min(a.form(across), b.form(across));

    const Spline lower = clamped(asCurve(a, direction));
    Spline upper = clamped(asCurve(b, direction));
    if (a.rational) {
        // Index a.dim is the weight of the first control point in a row. If it is 2 where the
        // lower part ends and 0.5 where the upper begins, the upper is scaled by 4; a common
        // factor on all homogeneous coordinates does not move the surface. Clamping comes first,
        // so that these rows lie on the joint.
        const double scale = lower.coef(lower.count() - 1)[a.dim] / upper.coef(0)[a.dim];
        for (double& value : upper.coefs) value *= scale;
    }
    if (!replace(first, asSurface(joined(lower, upper), direction, a))) return 0;
    nk_db_srf(second);
    return 1;
}

/// Takes the control points of a Bezier curve to its power coefficients.
Spline inPowerBasis(Spline bezier) {
    const int degree = bezier.degree();
    // Repeated differences are taken in place, and i runs downwards so that coef(i - 1) still
    // holds the previous order. For 1 3 4 the passes give 1 2 1 and then 1 2 -1; the binomial 2
    // makes this 1 4 -1, which is 1 + 4t - t^2.
    for (int order = 1; order <= degree; ++order)
        for (int i = degree; i >= order; --i)
            nk_V_AmB(bezier.coef(i), bezier.coef(i - 1), bezier.coef(i), bezier.stride());
    for (int i = 1; i < degree; ++i) nk_V_aA(NK_binom[degree][i], bezier.coef(i), bezier.coef(i), bezier.stride());
    return bezier;
}

}  // namespace

void nk_set_formuv(nk_surface* surface) {
    const Surface value = flatten(surface);
    if (!value.valid()) return;
    for (const Direction direction : kDirections) {
        // A periodic direction keeps its form. In the others the two boundary isocurves share a
        // basis, as coincide requires.
        if (value.form(direction) == NK_PERIODIC) continue;
        const Interval range = value.domain()[direction];
        const bool closed = coincide(isocurve(value, direction, range.lo), isocurve(value, direction, range.hi));
        surface->*axisOf(direction).form = closed ? NK_CLOSED : NK_OPEN;
    }
}

void nk_set_poleuv(nk_surface* surface) {
    const Surface value = flatten(surface);
    if (!value.valid()) return;
    for (const Direction direction : kDirections) {
        // A boundary is a pole when its whole isocurve shrinks to a point within NK_tol_dist; each
        // end sets its own flag.
        const auto isPole = [&](double t) { return isocurve(value, direction, t).box().diagonal() <= NK_tol_dist; };
        const Interval range = value.domain()[direction];
        surface->*axisOf(direction).pole =
            (isPole(range.lo) ? NK_POLE_AT_START : 0) | (isPole(range.hi) ? NK_POLE_AT_END : 0);
    }
}

void nk_set_stype(nk_surface* surface) {
    const Surface value = flatten(surface);
    if (!value.valid()) return;
    std::vector<Vec3> points;
    for (int j = 0; j < value.v.count(); ++j)
        for (int i = 0; i < value.u.count(); ++i) points.push_back(value.cv(i, j));
    Vec3 normal;
    // Points on a single line count as general, since they fix no plane.
    surface->type = spreadOf(points, normal) == Spread::Planar ? NK_SURFACE_PLANAR : NK_SURFACE_GENERAL;
}

void nk_srf_to_rat(nk_surface* surface) {
    if (!surface) return;
    const int rationality = rationalityOf(*surface);
    if (!rationality) forEachCv(*surface, [&](double* cv) { cv[surface->dim] = 1; });
    // A surface that is already rational keeps its kind, because changing it could alter how the
    // stored coordinates are read. Both directions get the same value.
    surface->ratU = surface->ratV = rationality ? rationality : NK_RATIONAL;
}

nk_surface* nk_srf_deg_up_u(const nk_surface* surface) { return raised(surface, Direction::U); }

nk_surface* nk_srf_deg_up_v(const nk_surface* surface) { return raised(surface, Direction::V); }

int nk_srf_sub_trim(const double* lower, const double* upper, nk_surface* surface) {
    Surface value = flatten(surface);
    if (!lower || !upper || !value.valid()) return 0;
    const Rect domain = value.domain();
    const Vec2 from = domain.clamp({lower[0], lower[1]}), to = domain.clamp({upper[0], upper[1]});
    // A direction whose full range is kept is skipped, so it is not cut and keeps its knots and
    // form.
    for (const Direction direction : kDirections)
        if (const Interval range{from[direction], to[direction]}; range != domain[direction])
            value = restricted(value, direction, range);
    return replace(surface, value);
}

int nk_srf_knmeu(double start, double end, nk_surface* surface) { return clampAt(surface, Direction::U, {start, end}); }

int nk_srf_knmev(double start, double end, nk_surface* surface) { return clampAt(surface, Direction::V, {start, end}); }

nk_surface* nk_srf_sp_to_Bez(const nk_surface* surface, nk_surface* reuse, int* error) {
    nk_surface* patch =
        hasNodes(surface)
            ? toRecord(clamped(flattenSpan(*surface, surface->current ? surface->current : surface->first)))
            : nullptr;
    if (!report(patch, error)) return nullptr;
    patch->type = NK_SURFACE_BEZIER;
    return deliver(patch, reuse);
}

int nk_srf_Bez_to_pow(nk_surface* surface) {
    Surface value = flatten(surface);
    // One polynomial can stand for the surface only if there is a single span in each direction.
    if (!value.valid() || value.u.spans() != 1 || value.v.spans() != 1) return 0;
    for (const Direction direction : kDirections)
        value = asSurface(inPowerBasis(asCurve(value, direction)), direction, value);
    // Only the control points are overwritten, now with power coefficients. The functions here
    // that flatten a record would still take them for control points.
    fillCvs(*surface, value.coefs.data(), value.stride());
    return 1;
}

nk_spline* nk_bs_srf_u(double u, const nk_surface* surface, nk_spline* reuse) {
    return isocurveRecord(surface, Direction::U, u, reuse);
}

nk_spline* nk_bs_srf_v(double v, const nk_surface* surface, nk_spline* reuse) {
    return isocurveRecord(surface, Direction::V, v, reuse);
}

nk_spline* nk_bs_srf_u_v(int fixV, double value, const nk_surface* surface, nk_spline* reuse) {
    return isocurveRecord(surface, fixV ? Direction::V : Direction::U, value, reuse);
}

int nk_srf_srf_chku(const nk_surface* a, const nk_surface* b) {
    if (!a || !b || a->dim != b->dim || a->degreeU != b->degreeU || a->degreeV != b->degreeV) return 0;
    const std::vector<double> first = basisOf(a, Direction::V).knots, second = basisOf(b, Direction::V).knots;
    // With both end iterators given, std::equal also fails on knot vectors of different lengths.
    // Knots are compared by value, so a shifted or scaled domain does not match.
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                      [](double x, double y) { return std::abs(x - y) <= NK_tol_knot; });
}

int nk_srf_mrg_u(nk_surface* first, nk_surface** second) { return merge(first, second, Direction::U); }

int nk_srf_mrg_v(nk_surface* first, nk_surface** second) { return merge(first, second, Direction::V); }
