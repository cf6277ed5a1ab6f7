/*
 * Compares surfaces and their edges, and marks or makes special shapes: closed directions and
 * edges shrunk to a point. An edge is described by its surface, the direction it runs in and the
 * side it lies on, so a U edge can be checked against a V edge by the same code. Matching edges
 * are tested for equal structure first, then for control points placed by each surface's matrix,
 * and last, where asked for, for knots. Nearly all functions only read; the form setter and the
 * edge collapse write to the surface.
 */
#include <quillory/ms_misc.h>

#include "surface/directions.h"

#include <defn/gm_matrix.h>
#include <nk/eval.h>
#include <nk/flatten.h>
#include <nk/objects.h>
#include <nk/spline_edit.h>
#include <nk/surface_edit.h>
#include <nk/tolerances.h>
#include <nk/vector_ops.h>
#include <parlo/tolerances.h>
#include <plinth/Point.h>

using namespace quillory;
using nk::Direction;
using nk::Vec3;

namespace {

constexpr double kSameWithin = 1e-9;

/// The line of control points along one side of a surface.
struct Edge {
    // A reference, so an Edge must not outlive its surface.
    const nk_surface& surface;
    Direction along;
    bool atStart;

    const nk::Axis& axis() const { return nk::axisOf(along); }

    std::vector<nk_snode*> nodes() const {
        std::vector<nk_snode*> line;
        // The far side is reached by following the links across the edge from the first node to
        // their end.
        nk_snode* node = atStart ? surface.first : nk::chainEnd(surface.first, axis().nextAcross);
        for (; node && node->cv; node = node->*axis().next) line.push_back(node);
        return line;
    }

    std::vector<Vec3> placedPoints(const double m[4][4], bool reversed) const {
        std::vector<Vec3> points;
        for (const nk_snode* node : nodes()) {
            double point[] = {0, 0, 0, 1};
            // Positions are compared without their weights: the fourth coordinate is 1 going into
            // the transform and is dropped after it.
            positionOf(surface, node->cv).store(point);
            GM_trans_Pw(point, m);
            points.push_back(Vec3::load(point));
        }
        if (reversed) std::reverse(points.begin(), points.end());
        return points;
    }

    bool isBuiltLike(const Edge& other) const {
        // Each edge is asked along its own direction, so spansU of one surface may be compared
        // with spansV of the other.
        return surface.*axis().spans == other.surface.*other.axis().spans &&
               surface.*axis().degree == other.surface.*other.axis().degree && rationalFlag() == other.rationalFlag();
    }

    int rationalFlag() const { return along == Direction::U ? surface.ratU : surface.ratV; }
};

Edge edgeAtConstant(const nk_surface& srf, bool u, bool atStart) {
    // Along an edge of constant u it is v that varies, hence the swap.
    return {srf, u ? Direction::V : Direction::U, atStart};
}

/// Empty for a null surface or a number that names no edge.
std::vector<nk_snode*> nodesOfEdge(const nk_surface* srf, int edge) {
    if (!srf || edge < NK_SIDE_VMIN || edge > NK_SIDE_UMIN) return {};
    // Odd numbers are taken as sides of constant u, and the two MIN sides as the start ones.
    return edgeAtConstant(*srf, edge % 2 == 1, edge == NK_SIDE_VMIN || edge == NK_SIDE_UMIN).nodes();
}

/// The mean distance from a point of a polygon to its neighbours.
double spacingAt(const std::vector<Vec3>& points, std::size_t i) {
    const std::size_t before = i > 0 ? i - 1 : i;
    const std::size_t after = std::min(i + 1, points.size() - 1);
    const double length = distance(points[before], points[i]) + distance(points[i], points[after]);
    // An end point has one neighbour, so its single distance is not halved. For points at 0, 2 and
    // 8 on a line the results are 2, 4 and 6.
    return after - before == 2 ? length / 2 : length;
}

template <class Tolerance>
bool pointsMatch(const std::vector<Vec3>& a, const std::vector<Vec3>& b, Tolerance toleranceAt) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (!(std::abs(a[i][k] - b[i][k]) < toleranceAt(i))) return false;
    return true;
}

bool nearlyEqual(double a, double b) { return std::abs(a - b) <= kSameWithin; }

bool sameKnots(const nk::Basis& a, const nk::Basis& b) {
    return a.degree == b.degree &&
           std::equal(a.knots.begin(), a.knots.end(), b.knots.begin(), b.knots.end(), nearlyEqual);
}

bool sameCv(const nk_surface& a, const double* cvA, const nk_surface& b, const double* cvB) {
    // Comparing Cartesian coordinates and weights, not the stored numbers, lets surfaces that
    // store rational points differently still agree.
    for (int k = 0; k < a.dim; ++k)
        if (!nearlyEqual(cartesianCoordinate(a, cvA, k), cartesianCoordinate(b, cvB, k))) return false;
    return nearlyEqual(weightOf(a, cvA), weightOf(b, cvB));
}

/// Whether the two boundaries at the ends of `direction` are one curve.
bool closesIn(const nk_surface& srf, Direction direction, double tol) {
    const nk::Rect domain = nk::domainOf(srf);
    // The corners are a cheap first test: if the ends are apart at either side, the boundary
    // curves need not be built.
    for (const double across : {0.0, 1.0}) {
        const auto corner = [&](double along) {
            const nk::Vec2 uv = direction == Direction::U ? domain.at(along, across) : domain.at(across, along);
            return nk::evaluateSurface(&srf, uv).value_or(nk::SurfacePoint{}).point;
        };
        if (distance(corner(0), corner(1)) > tol) return false;
    }
    const auto boundary = [&](double value) {
        nk::Owned<nk_spline> curve(nk_bs_srf_u_v(direction == Direction::V, value, &srf));
        if (nk::rationalityOf(srf)) nk_bs_wtab(curve.get(), 1.0, 1.0);
        return curve;
    };
    return nk_q_bs_same(boundary(domain[direction].lo).get(), boundary(domain[direction].hi).get(), tol);
}

}  // namespace

void MS_set_formuv(nk_surface* srf, double tol) {
    if (!nk::hasNodes(srf)) return;
    // A direction already marked periodic keeps its form; the others are set to closed or open.
    // nk_set_stype runs after both are settled.
    for (const Direction direction : {Direction::V, Direction::U})
        if (int& form = srf->*nk::axisOf(direction).form; form < NK_PERIODIC)
            form = closesIn(*srf, direction, tol) ? NK_CLOSED : NK_OPEN;
    nk_set_stype(srf);
}

int MS_is_edge_singular(const nk_surface* srf, int edge, double tol) {
    const std::vector<nk_snode*> nodes = nodesOfEdge(srf, edge);
    for (const nk_snode* node : nodes) {
        double squared = 0;
        for (int k = 0; k < srf->dim; ++k) {
            // Distances are taken from the first point, not between all pairs, so two points that
            // pass may lie up to twice `tol` apart.
            const double offset = cartesianCoordinate(*srf, node->cv, k) - cartesianCoordinate(*srf, nodes[0]->cv, k);
            squared += offset * offset;
        }
        if (squared > tol * tol) return 0;
    }
    // A null surface, a wrong edge number or an edge without points is not singular.
    return !nodes.empty();
}

void MS_make_edge_singular(nk_surface* srf, int edge) {
    const std::vector<nk_snode*> nodes = nodesOfEdge(srf, edge);
    // The whole control point is copied, not just its position, and the first one decides where
    // the edge collapses.
    for (std::size_t i = 1; i < nodes.size(); ++i) std::copy_n(nodes[0]->cv, cvWidth(*srf), nodes[i]->cv);
}

int MS_query_same(const nk_surface* a, const nk_surface* b) {
    if (a == b) return 1;
    if (!nk::hasNodes(a) || !nk::hasNodes(b) || a->dim != b->dim) return 0;
    // b may have u and v exchanged: 3 by 5 spans against 5 by 3 pairs a's U with b's V. If the U
    // counts agree, only the direct pairing is tried.
    const Direction uOfB = a->spansU == b->spansU ? Direction::U : Direction::V;
    if (!sameKnots(nk::basisOf(a, Direction::U), nk::basisOf(b, uOfB)) ||
        !sameKnots(nk::basisOf(a, Direction::V), nk::basisOf(b, nk::other(uOfB))))
        return 0;
    const nk::Axis& axis = nk::axisOf(uOfB);
    // b's links are followed without a null test; this rests on the equal degrees and knot counts
    // checked above.
    for (const nk_snode *rowA = a->first, *rowB = b->first; rowA; rowA = rowA->nextV, rowB = rowB->*axis.nextAcross)
        for (const nk_snode *p = rowA, *q = rowB; p; p = p->nextU, q = q->*axis.next)
            if (!sameCv(*a, p->cv, *b, q->cv)) return 0;
    return 1;
}

int MS_srf_chkv(const nk_surface* a, const nk_surface* b, double tol) {
    if (!nk::hasNodes(a) || !nk::hasNodes(b) || a->dim != b->dim || a->degreeU != b->degreeU ||
        a->degreeV != b->degreeV || a->spansU != b->spansU || a->ratU != b->ratU || a->ratV != b->ratV)
        return 0;
    // Sets the last row of a against the first row of b, both walked backwards from their U end.
    // Nodes lacking a control point on either side are compared by knot alone.
    const nk_snode* p = nk::chainEnd(nk::chainEnd(a->last, &nk_snode::nextU), &nk_snode::nextV);
    const nk_snode* q = nk::chainEnd(b->first, &nk_snode::nextU);
    for (; p && q; p = p->prevU, q = q->prevU)
        if (std::abs(*p->u - *q->u) > NK_tol_knot || (p->cv && q->cv && nk_v_dist2(p->cv, q->cv, a->dim) > tol))
            return 0;
    // Both rows must run out together.
    return !p && !q;
}

bool MS_check_matching_edges(const nk_surface* a, const nk_surface* b, const double ma[4][4], const double mb[4][4],
                             bool aU, bool bU, bool aStart, bool bStart, double tol) {
    // A negative `tol` is refused here because the other function reads it as a request for
    // automatic tolerances.
    if (tol < 0 || !MS_check_matching_edges_no_knots(a, b, ma, mb, aU, bU, aStart, bStart, false, false, tol))
        return false;
    const Edge edgeA = edgeAtConstant(*a, aU, aStart);
    const Edge edgeB = edgeAtConstant(*b, bU, bStart);
    const double extentA = nk::domainOf(*a)[edgeA.along].length();
    const double extentB = nk::domainOf(*b)[edgeB.along].length();
    if (extentA < skLinear::epsilonTol || extentB < skLinear::epsilonTol) return false;
    const std::vector<nk_snode*> nodesA = edgeA.nodes();
    // The call above has found equally many points on both edges, so the second range needs no
    // end. Knots are divided by the domain's length: 2 of 4 matches 5 of 10.
    return std::equal(nodesA.begin(), nodesA.end(), edgeB.nodes().begin(), [&](nk_snode* p, nk_snode* q) {
        return std::abs(*(p->*edgeA.axis().knot) / extentA - *(q->*edgeB.axis().knot) / extentB) < NK_tol_knot;
    });
}

bool MS_check_matching_edges_no_knots(const nk_surface* a, const nk_surface* b, const double ma[4][4],
                                      const double mb[4][4], bool aU, bool bU, bool aStart, bool bStart, bool aReverse,
                                      bool bReverse, double tol) {
    if (!nk::hasNodes(a) || !nk::hasNodes(b) || !ma || !mb) return false;
    const Edge edgeA = edgeAtConstant(*a, aU, aStart);
    const Edge edgeB = edgeAtConstant(*b, bU, bStart);
    if (!edgeA.isBuiltLike(edgeB)) return false;
    const std::vector<Vec3> pointsA = edgeA.placedPoints(ma, aReverse);
    const std::vector<Vec3> pointsB = edgeB.placedPoints(mb, bReverse);
    return pointsMatch(pointsA, pointsB, [&](std::size_t i) {
        if (tol >= 0) return tol;
        // The automatic tolerance shrinks where points crowd together. With spacings of 4 and 2 it
        // is at most 0.2, and a continuity gap of 0.001 lowers it to 0.01. pointsMatch checks the
        // sizes first, so i is valid in both lists.
        return std::min(get_max_continuity_gap() * 10, 0.1 * std::min(spacingAt(pointsA, i), spacingAt(pointsB, i)));
    });
}
