/*
 * Builds lines, arcs, planes, extrusions and surfaces of revolution as spline values, then wraps
 * them in functions that check raw pointers and hand out records. Arcs are exact, made of rational
 * quadratic pieces of at most a quarter turn each. Swept surfaces are stacked from rows along u,
 * so all rows of one surface need the same number of control points. Input that a check turns down
 * becomes an empty value inside the namespace and a null pointer outside it.
 */
#include <nk/build.h>
#include <nk/flatten.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <nk/vector_ops.h>

namespace nk {
namespace {

constexpr double kAngleNoise = 1e-12;

bool isFullTurn(double sweep) { return std::abs(std::abs(sweep) - 2 * kPi) < kAngleNoise; }

/// The point of the unit circle, exact at the quarter turns.
Vec2 onUnitCircle(double angle) {
    // In doubles cos(pi/2) comes out near 6e-17; flushing it to 0 keeps quarter points exactly on
    // the axes.
    const auto tidy = [](double value) { return std::abs(value) < 1e-15 ? 0 : value; };
    return {tidy(std::cos(angle)), tidy(std::sin(angle))};
}

}  // namespace

Spline line(const Vec3& from, const Vec3& to, Interval domain, int dim) {
    const Vec3 ends[] = {from, to};
    return Spline(Basis::bezier(1, domain), ends, {}, dim);
}

// The point at angle t is centre + cos(t) * x + sin(t) * y, so x and y carry the radius, the plane
// and the sense of turning.
Spline arc(const Vec3& centre, const Vec3& x, const Vec3& y, double sweep) {
    // Written as a negation so that a NaN sweep is turned down too.
    if (!(std::abs(sweep) > 0 && std::abs(sweep) <= 2 * kPi + kAngleNoise)) return {};
    // The 1e-9 keeps a sweep that rounds just above a multiple of a quarter turn from gaining a
    // piece. A full turn gives 4 pieces, 9 points and middle weights of cos(pi/4).
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
    const double halfStep = sweep / (2 * pieces);
    std::vector<double> breakpoints, weights;
    std::vector<Vec3> points;
    for (int i = 0; i <= 2 * pieces; ++i) {
        const double weight = i % 2 ? std::cos(halfStep) : 1;
        // Odd points lie where the end tangents of a piece meet, 1 / cos(halfStep) radii from the
        // centre.
        const Vec2 along = onUnitCircle(i * halfStep) / weight;
        points.push_back(centre + along.x * x + along.y * y);
        weights.push_back(weight);
        if (i % 2 == 0) breakpoints.push_back(i / 2);
    }
    // Copying the first point closes a full circle without a rounding gap.
    if (isFullTurn(sweep)) points.back() = points.front();
    Spline result(Basis::clamped(2, breakpoints, 2), points, weights);
    result.form = isFullTurn(sweep) ? NK_CLOSED : NK_OPEN;
    return result;
}

Surface extruded(const Spline& curve, const Vec3& offset, Interval range) {
    if (!curve.valid()) return {};
    std::vector<Spline> rows(2, withDimension(curve, 3));
    for (int i = 0; i < curve.count(); ++i) rows[1].setCv(i, curve.cv(i) + offset);
    return fromRows(rows, Basis::bezier(1, range));
}

Surface revolved(const Spline& profile, const Vec3& origin, const Vec3& axis, double sweep) {
    const Vec3 unit = normalized(axis);
    if (!profile.valid() || unit == Vec3{}) return {};
    std::vector<Spline> rows;
    for (int j = 0; j < profile.count(); ++j) {
        // The foot of the control point on the axis. A point on the axis has zero radius, and its
        // row is a full set of coincident points.
        const Vec3 centre = origin + dot(profile.cv(j) - origin, unit) * unit;
        const Vec3 radius = profile.cv(j) - centre;
        rows.push_back(arc(centre, radius, cross(unit, radius), sweep));
        // Coordinates and weight scale together, so the points stay put while each weight becomes
        // the arc's times the profile's.
        for (double& value : rows.back().coefs) value *= profile.weight(j);
    }
    Surface surface = fromRows(rows, profile.basis);
    surface.formV = profile.form;
    return surface;
}

}  // namespace nk

using namespace nk;

namespace {

nk_spline* arcRecord(const Spline& curve, int dim) {
    return curve.valid() && (dim == 2 || dim == 3) ? toRecord(withDimension(curve, dim)) : nullptr;
}

}  // namespace

nk_spline* nk_bs_line_t2pt(double start, double end, const double* from, const double* to, int dim) {
    if (!from || !to || dim < 1) return nullptr;
    Spline segment(Basis::bezier(1, {start, end}), dim);
    nk_V_copy(from, segment.coef(0), dim);
    nk_V_copy(to, segment.coef(1), dim);
    return toRecord(segment);
}

nk_curve* nk_crv_line_t2pt(double start, double end, const double* from, const double* to, int dim) {
    return nk_crv_bs(nk_bs_line_t2pt(start, end, from, to, dim));
}

nk_curve* nk_crv_line_2pt(const double* from, const double* to, int dim) {
    return nk_crv_line_t2pt(0, 1, from, to, dim);
}

// For the points (1,0), (0,1) and (-1,0) the chords turn by 90 degrees, which gives a sweep of
// 180.
nk_spline* nk_bs_carc_3pt(const double* a, const double* b, const double* c, int dim) {
    double centre[3] = {}, normal[3] = {}, radius = 0;
    if (!a || !b || !c || dim < 2 || !nk_cir_CrN_3pt(a, b, c, dim, centre, &radius, normal)) return nullptr;
    const Vec3 start = Vec3::load(a, dim), through = Vec3::load(b, dim), end = Vec3::load(c, dim);
    const Vec3 x = start - Vec3::load(centre);
    // The chords that meet at a point of an arc turn by half its sweep.
    Spline curve =
        arc(Vec3::load(centre), x, cross(x, Vec3::load(normal)), 2 * angleBetween(through - start, end - through));
    if (!curve.valid()) return nullptr;
    // The end points were computed from the centre, so the given ones are put back to make them
    // exact.
    curve.setCv(0, start);
    curve.setCv(curve.count() - 1, end);
    return arcRecord(curve, dim);
}

nk_spline* nk_bs_carc_ang(const double* centre, const double* normal, double radius, const double* start, double from,
                          double to, int dim) {
    if (!centre || !start || dim < 2 || (dim > 2 && !normal) || !(radius > 0)) return nullptr;
    const Vec3 axis = dim == 2 ? Vec3{0, 0, 1} : normalized(Vec3::load(normal));
    // `start` only fixes the direction of angle zero, and `radius` sets the size. A start on the
    // axis gives no direction and ends in null.
    const Vec3 y = radius * normalized(cross(axis, Vec3::load(start, dim) - Vec3::load(centre, dim)));
    if (y == Vec3{}) return nullptr;
    const Vec3 x = cross(y, axis);
    const Vec2 turn = onUnitCircle(from);
    // Both axes are turned by `from`, since arc begins at its own angle zero. At 90 degrees x
    // becomes y and y becomes -x.
    return arcRecord(arc(Vec3::load(centre, dim), turn.x * x + turn.y * y, turn.x * y - turn.y * x, to - from), dim);
}

nk_surface* nk_srf_pln(const double* origin, const double* cornerU, const double* cornerV) {
    double normal[3];
    if (!origin || !cornerU || !cornerV || nk_nrm_3pt(origin, cornerU, cornerV, 3, normal) != 0) return nullptr;
    const Vec3 o = Vec3::load(origin), u = Vec3::load(cornerU), v = Vec3::load(cornerV);
    // Points run along u first, and the fourth corner completes the parallelogram.
    const Vec3 corners[] = {o, u, v, (u - o) + v};
    nk_surface* plane = toRecord(Surface(Basis::bezier(1), Basis::bezier(1), corners));
    plane->type = NK_SURFACE_PLANAR;
    return plane;
}

nk_surface* nk_srf_extr_bs(const nk_spline* spline, const double* direction, double length, double start, double end) {
    const Vec3 offset = direction ? length * normalized(Vec3::load(direction)) : Vec3{};
    return offset == Vec3{} ? nullptr : toRecord(extruded(flatten(spline), offset, {start, end}));
}
