/*
 * Answers questions about the shape of a surface: creases in its control net, nearly parallel
 * derivatives, normals at degenerate points, closest points and the mapping of parameter steps
 * into space. The crease queries work on the nodes and their knots, while the others mostly
 * evaluate the surface or project onto a flattened copy. Normals are sought in stages, from the
 * plain cross product to limits and then to neighbouring samples, and `MS_normal` reports whether
 * one was found.
 */
#include <quillory/ms_misc.h>

#include "surface/directions.h"

#include <nk/closest.h>
#include <nk/eval.h>
#include <nk/flatten.h>
#include <nk/knots.h>
#include <nk/vector_ops.h>

#include <optional>

using namespace quillory;
using nk::Vec2;
using nk::Vec3;

namespace {

// An absolute bound, applied to the lengths of derivatives, cross products and summed normals
// alike.
constexpr double kDegenerateLength = 1e-6;

double cosineOf(double degrees) { return std::cos(degrees * (nk::kPi / 180)); }

/// The direction that Su x Sv takes on the way in from a point of the boundary where it vanishes.
Vec3 limitNormal(const nk::SurfacePoint& s, bool atEndU, bool atEndV) {
    // Where Su x Sv is zero, its first change on the way inwards gives the direction, hence the
    // product rule applied to both parameters. The signs point into the domain: -1 at an upper
    // side, 1 otherwise.
    const double inwardsU = atEndU ? -1 : 1;
    const double inwardsV = atEndV ? -1 : 1;
    const bool hasDu = norm(s.du) > kDegenerateLength;
    const bool hasDv = norm(s.dv) > kDegenerateLength;
    if (hasDu && hasDv)
        return inwardsU * (cross(s.duu, s.dv) + cross(s.du, s.duv)) +
               inwardsV * (cross(s.duv, s.dv) + cross(s.du, s.dvv));
    // With one derivative gone, the term with that derivative's own second derivative is left out;
    // it vanishes along a collapsed edge.
    if (hasDu) return inwardsU * cross(s.du, s.duv);
    if (hasDv) return inwardsV * cross(s.duv, s.dv);
    // With both gone, Su is about a Suu + b Suv and Sv about a Suv + b Svv for a step (a, b).
    // Their cross product has these three terms, where a and b are 1 or -1 and their squares drop
    // out.
    return cross(s.duu, s.duv) + cross(s.duv, s.dvv) + inwardsU * inwardsV * cross(s.duu, s.dvv);
}

/// The sum of the unit normals on a small circle of parameters.
Vec3 normalsAround(const nk_surface& srf, Vec2 uv) {
    constexpr int kSamples = 20;
    constexpr double kRadius = 0.001;
    Vec3 sum;
    // Samples lie 18 degrees apart. Those outside the domain or without a normal are skipped, so a
    // corner uses about a quarter of the circle, and the sum is zero if none count.
    for (int i = 0; i < kSamples; ++i) {
        const double angle = i * (2 * nk::kPi / kSamples);
        const Vec2 sample = uv + kRadius * Vec2{std::cos(angle), std::sin(angle)};
        double normal[3];
        if (nk::domainOf(srf).contains(sample) && nk_eval_srf_0_n(sample.x, sample.y, &srf, nullptr, normal))
            sum += Vec3::load(normal);
    }
    return sum;
}

/// Of any length; zero where there is none.
Vec3 robustNormal(const nk_surface& srf, Vec2 uv, const nk::SurfacePoint& s) {
    if (const Vec3 normal = cross(s.du, s.dv); norm(normal) > kDegenerateLength) return normal;
    const auto [u, v] = nk::domainOf(srf);
    // The sides are compared exactly, so a point just inside the border goes straight on to the
    // circle of samples.
    if (uv.x == u.lo || uv.x == u.hi || uv.y == v.lo || uv.y == v.hi) {
        const nk::SurfacePoint second = nk::evaluateSurface(&srf, uv, 2).value_or(s);
        if (const Vec3 normal = limitNormal(second, uv.x == u.hi, uv.y == v.hi); norm(normal) > kDegenerateLength)
            return normal;
    }
    return normalsAround(srf, uv);
}

/// Whether the control net folds at `node`, seen from the two nodes beside it along `axis` and one across.
bool foldsAt(const nk_snode& node, const nk::Axis& axis, bool degenerate, double cosTolerance) {
    const nk_snode* before = node.*axis.prev;
    const nk_snode* after = node.*axis.next;
    const nk_snode* across = node.*axis.nextAcross ? node.*axis.nextAcross : node.*axis.prevAcross;
    for (const nk_snode* needed : {&node, before, after, across})
        if (!needed || !needed->cv) return false;
    const Vec3 point = Vec3::load(node.cv);
    const Vec3 side = Vec3::load(across->cv) - point;
    const auto normalWith = [&](const Vec3& leg) {
        const Vec3 normal = cross(leg, side);
        // Measured against the lengths involved, so the scale of the model does not matter.
        // Parallel or zero legs give the zero vector as a mark for no normal.
        const bool flat = norm(normal) <= 1e-12 * std::max(squaredNorm(leg), squaredNorm(side));
        return flat ? Vec3{} : normalized(normal);
    };
    const Vec3 normalBefore = normalWith(point - Vec3::load(before->cv));
    const Vec3 normalAfter = normalWith(Vec3::load(after->cv) - point);
    // With `degenerate` set, a missing normal goes on to the test below, where its dot product of
    // 0 counts as a fold for any positive tolerance.
    if (!degenerate && (normalBefore == Vec3{} || normalAfter == Vec3{})) return false;
    // For a tolerance of 10 degrees the cosine is about 0.985: normals 20 degrees apart give 0.94,
    // a fold. The absolute value makes opposite normals count as unfolded.
    return std::abs(dot(normalBefore, normalAfter)) < cosTolerance;
}

}  // namespace

int MS_query_node_is_G1_break(const nk_snode* node, int degenerate, double cosTolerance, int degree, int acrossV) {
    const nk::Axis& axis = acrossV ? nk::kAxisV : nk::kAxisU;
    // A knot of multiplicity below the degree leaves the surface smooth there, so it needs no
    // test. Nodes that share their knot with the next one are passed over, which leaves the last
    // node of a run to speak for it.
    if (!node || !(node->*axis.next) || !(node->*axis.nextAcross) || node->*axis.next->*axis.knot == node->*axis.knot ||
        nk_mlt_kn_srf(node, acrossV) < degree)
        return 0;
    for (; node; node = node->*axis.nextAcross)
        if (foldsAt(*node, axis, degenerate, cosTolerance)) return 1;
    return 0;
}

int MS_query_has_G1_break(const nk_surface* srf, double degrees, int degenerate) {
    // A null surface counts as having a break.
    if (!srf) return 1;
    for (const int acrossV : {0, 1}) {
        const nk::Axis& axis = acrossV ? nk::kAxisV : nk::kAxisU;
        for (const nk_snode* node = srf->first; node; node = node->*axis.next)
            if (MS_query_node_is_G1_break(node, degenerate, cosineOf(degrees), srf->*axis.degree, acrossV)) return 1;
    }
    return 0;
}

int MS_query_has_UV_colinear(const nk_surface* srf, double degrees) {
    if (!nk::hasNodes(srf)) return 1;
    // Only the four corners are examined. A failed evaluation leaves both derivatives zero, which
    // passes the first test below as 0 <= 0 and returns 1. At 5 degrees the limit is about 0.996,
    // so derivatives 3 or 177 degrees apart count as colinear.
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
        const nk::SurfacePoint s =
            nk::evaluateSurface(srf, nk::domainOf(*srf).at(corner.x, corner.y), 1).value_or(nk::SurfacePoint{});
        const auto [shorter, longer] = std::minmax({norm(s.du), norm(s.dv)});
        if (shorter <= 1e-12 * longer || std::abs(dot(s.du, s.dv)) > cosineOf(degrees) * shorter * longer) return 1;
    }
    return 0;
}

// Returns 1 with a unit normal. If none can be found it returns 0 but still writes (1, 0, 0),
// whereas a failed evaluation or a null `normal` returns 0 with nothing written. `point` may be
// null.
int MS_normal(double u, double v, const nk_surface* srf, double* point, double normal[3]) {
    const std::optional<nk::SurfacePoint> s = nk::evaluateSurface(srf, {u, v}, 1);
    if (!s || !normal) return 0;
    if (point) s->point.store(point, srf->dim);
    const Vec3 found = robustNormal(*srf, {u, v}, *s);
    const bool exists = norm(found) > kDegenerateLength;
    (exists ? normalized(found) : Vec3{1, 0, 0}).store(normal);
    return exists;
}

// Results go into the list's own nodes: u and v at 4 and 5, the foot from 6 on and the distance at
// 9, which is why ten values of room are required. Returns null when all points are done,
// otherwise the first node without a result; nodes before it keep theirs.
nk_cnode* MS_closest_cp_list(const nk_surface* srf, nk_cp_list* points) {
    constexpr int kValuesPerPoint = 10;
    if (!points) return nullptr;
    nk::Surface surface = nk::flatten(srf);
    if (!surface.valid() || nk::cvCapacity(points->dim) < kValuesPerPoint) return points->first;
    const nk::SurfaceProjector projector(std::move(surface));
    for (nk_cnode* node = points->first; node; node = node->next) {
        const nk::SurfaceFoot foot = projector.closest(Vec3::load(node->cv, srf->dim));
        if (!std::isfinite(foot.distance)) return node;
        node->cv[4] = foot.uv.x;
        node->cv[5] = foot.uv.y;
        foot.point.store(node->cv + 6);
        node->cv[9] = foot.distance;
    }
    return nullptr;
}

// Takes the control point nearest the line, projects its foot on the line onto the surface once,
// and drops that foot back onto the line. `point` thus lies on the line, while `u` and `v` belong
// to the surface. The line runs both ways from `origin`.
int MS_closest_pt_ray(const nk_surface* srf, const double origin[3], const double dir[3], double* u, double* v,
                      double point[3]) {
    nk::Surface surface = nk::flatten(srf);
    if (!surface.valid() || !origin || !dir || !u || !v || !point) return 0;
    const auto ontoLine = [from = Vec3::load(origin), along = Vec3::load(dir)](const Vec3& p) {
        // There is no division by the squared length, so `dir` must be a unit vector: with (2, 0,
        // 0) a point 1 along the line would land at 4.
        return from + dot(p - from, along) * along;
    };
    Vec3 seed;
    double nearest = nk::kInfinity;
    nk::forEachCv(*srf, [&](const double* cv) {
        const Vec3 position = positionOf(*srf, cv);
        if (const double gap = distance(position, ontoLine(position)); gap < nearest) {
            nearest = gap;
            seed = ontoLine(position);
        }
    });
    const nk::SurfaceFoot foot = nk::SurfaceProjector(std::move(surface)).closest(seed);
    // Infinity in either term makes the sum infinite, so one test covers a seed never found and a
    // projection that failed.
    if (!std::isfinite(nearest + foot.distance)) return 0;
    ontoLine(foot.point).store(point);
    *u = foot.uv.x;
    *v = foot.uv.y;
    return 1;
}

int MS_srf_duv_map_dV(const nk_surface* srf, double u, double v, const double duv[2], double* point, double* dV,
                      int exact) {
    if (!srf || !duv || !dV) return 0;
    if (exact) return nk_srf_duv_map_dV(srf, u, v, duv, point, dV);
    std::vector<double> sv(srf->dim);
    // `dV` holds Su for the moment and is then overwritten by du * Su + dv * Sv, so it needs room
    // for `dim` values. A step (0.1, 0.2) with Su = (10, 0, 0) and Sv = (0, 5, 0) gives (1, 1, 0).
    if (!nk_eval_srf_1(u, v, srf, point, dV, sv.data())) return 0;
    nk_V_aApbB(duv[0], dV, duv[1], sv.data(), dV, srf->dim);
    return 1;
}
