/*
 * Simplifies a trimmed face by removing short edges, deleting short inner boundaries and
 * collapsing sides of the surface into poles. An edge's model curve is derived from its parameter
 * curve and the surface, so each change to either is followed by a refit. tol is the length below
 * which something counts as short, and fitTol is used for measuring and refitting. Edges are freed
 * along the way, so searches start afresh after each removal.
 */
#include <quillory/NKFaceMisc.h>

#include "ScopedTolerance.h"
#include "face_rings.h"

#include <nk/ArcLength.h>
#include <nk/edge_sides.h>
#include <nk/flatten.h>
#include <nk/nk.h>
#include <nk/reshape.h>
#include <plinth/Point.h>
#include <quillory/mo_trim_face.h>

namespace skVek {
namespace {

using nk::ring;

constexpr double kTangentDegrees = 5;

/// The length of the edge's own model curve, if it has one that can be measured.
std::optional<double> lengthOf(const nk_tedge* edge, double fitTol) {
    int error = !edge->curve;
    const double length = error ? 0 : nk_len_crv(edge->curve, fitTol, &error);
    return error ? std::nullopt : std::optional(length);
}

bool isShortAndFree(const nk_tedge* edge, double tol, double fitTol) {
    // An edge whose length cannot be measured counts as exactly tol long, which is not below tol,
    // so it is kept. An edge with a partner is never taken.
    return !edge->partner && lengthOf(edge, fitTol).value_or(tol) < tol;
}

/// The end control points of an edge's parameter curve, clamped so that they are its end points.
double* startCv(const nk_tedge* edge) {
    // Clamping may replace nodes, so the control point is looked up after it, and the pointer
    // holds only until the curve is next clamped.
    nk_bs_mek(edge->pcurve->first, 0);
    return edge->pcurve->first->first->cv;
}

double* endCv(const nk_tedge* edge) {
    nk_spline* const last = nk::lastInRing(edge->pcurve->first);
    nk_bs_mek(last, 0);
    return nk::tailOf(*last)->cv;
}

/// Whether moving one end of the edge's parameter curve to `target` bends the edge far more in space than it moves that
/// end. So it is beside a pole, where an edge that is short in space is long in (u, v).
bool wouldDistort(const nk_tedge* edge, bool atEnd, nk::Vec2 target, double tolerance) {
    // Works on flattened copies, so the edge itself is unchanged whatever the answer.
    const nk::Spline before =
        nk::clamped(nk::flatten(atEnd ? nk::lastInRing(edge->pcurve->first) : edge->pcurve->first));
    nk::Spline after = before;
    after.setCv(atEnd ? after.count() - 1 : 0, {target.x, target.y, 0});
    // The knot span next to the moving end, where the curve changes most directly. A share of 0 is
    // that end and 1 the far side of the span.
    const nk::Interval span = before.basis.range(atEnd ? before.count() - 1 : before.degree());
    const auto shift = [&](double share) {
        const auto pointOf = [&](const nk::Spline& pcurve) {
            const nk::Vec2 uv = pcurve.point(span.at(atEnd ? 1 - share : share)).xy();
            return nk::evaluateSurface(edge->boundary->face, uv).value_or(nk::SurfacePoint{}).point;
        };
        return distance(pointOf(before), pointOf(after));
    };
    // With a tolerance of 0.01 and an end that moves 0.001 in space, the limit is 0.014: a shift
    // of 0.3 at mid-span is a distortion, one of 0.01 is not.
    return std::max(shift(0.2), shift(0.5)) > 4 * shift(0) + tolerance;
}

bool continues(const nk_curve* a, const nk_curve* b) { return nk_q_bs2_G1(nk::lastInRing(a->first), b->first); }

}  // namespace

bool NKFaceMisc::removeShortTEdges(double tol, double fitTol) {
    if (!mFace) return false;
    const auto removeOne = [&](const nk_boundary* boundary) {
        bool changed = false;
        for (nk_tedge* edge : nk::membersOf(boundary->first)) {
            // An edge that is alone in its boundary stays, since it has no neighbour to close the
            // gap.
            if (nk::nextInRing(edge, edge) && isShortAndFree(edge, tol, fitTol)) removeTEdge(edge, fitTol, changed);
            // A removal may have freed other edges in this list, so the walk stops and the caller
            // starts again with a new one. A refused removal frees nothing, and the walk goes on.
            if (changed) break;
        }
        return changed;
    };
    bool changed = false;
    for (const nk_boundary* boundary : ring(mFace->first))
        while (removeOne(boundary)) changed = true;
    return changed;
}

bool NKFaceMisc::deleteShortBoundaries(double tol, double fitTol) {
    if (!mFace) return false;
    bool changed = false;
    for (nk_boundary* boundary : nk::membersOf(mFace->first)) {
        // The first boundary is kept however short it is; only the ones after it can go.
        if (boundary == mFace->first) continue;
        double length = 0;
        for (const nk_tedge* edge : ring(boundary->first)) {
            // An edge that borrows its curve is as long as its partner.
            length += lengthOf(edge->curve || !edge->partner ? edge : edge->partner, fitTol).value_or(0);
        }
        // Put this way round, a length that is not a number keeps the boundary.
        if (!(length < tol)) continue;
        deleteBoundary(boundary);
        changed = true;
    }
    return changed;
}

bool NKFaceMisc::collapseNearPoles(double tol, double fitTol) {
    if (!mFace || !mFace->first) return false;
    bool collapsed[4] = {};
    const auto collapseOne = [&] {
        for (nk_tedge* edge : ring(mFace->first->first)) {
            const int side = nk_q_te_nat(edge);
            // A side is skipped once it or a side next to it has collapsed: after side 0 only side
            // 2 is left, so at most two sides become poles. A negative side means that the edge
            // lies on none.
            if (side < 0 || collapsed[side] || collapsed[(side + 1) % 4] || collapsed[(side + 3) % 4] ||
                !isShortAndFree(edge, tol, fitTol))
                continue;
            forcePole(edge, side, fitTol);
            return collapsed[side] = true;
        }
        return false;
    };
    bool changed = false;
    while (collapseOne()) changed = true;
    return changed;
}

void NKFaceMisc::checkTolerances(nk_tedge* a, const nk_tedge* b) {
    // Tolerances only grow here: 0.01 and 0.03 give 0.03, and b is left as it was.
    a->tolerance = std::max(a->tolerance, b->tolerance);
    a->pcurveTolerance = std::max(a->pcurveTolerance, b->pcurveTolerance);
}

// The pointer is passed by value, so the caller's own copy is not cleared and must not be used
// afterwards.
void NKFaceMisc::freeTEdge(nk_tedge* e) { nk_delete(&e); }

void NKFaceMisc::deleteBoundary(nk_boundary* b) { nk_delete(&b); }

void NKFaceMisc::refitTEdge(nk_tedge* e, double fitTol) {
    // The old model curve is gone after this, so pointers into it must not be kept across a refit.
    nk_delete(&e->curve);
    e->curve = MO_trim_face_refit_edge(mFace, e, fitTol);
}

void NKFaceMisc::refitTEdges(double fitTol) {
    for (nk_tedge* edge : trim::edgesOfFace(mFace)) refitTEdge(edge, fitTol);
}

bool NKFaceMisc::tangentContinuous(nk_tedge* a, nk_tedge* b) {
    if (!a->curve || !b->curve) return false;
    // The parallel tolerance is a cosine, here about 0.9962 for 5 degrees, and applies only until
    // this function returns. Both the model curves and the parameter curves have to pass.
    const quillory::ScopedTolerance parallel(NK_tol_parall, std::cos(skLinear::toRadians(kTangentDegrees)));
    return continues(a->curve, b->curve) && continues(a->pcurve, b->pcurve);
}

nk_tedge* NKFaceMisc::mergeTEdge(nk_tedge* a, nk_tedge* b, double fitTol) {
    nk_crv_combine(a->pcurve, b->pcurve);
    // Must come before b is freed, as its tolerances are read here.
    checkTolerances(a, b);
    freeTEdge(b);
    refitTEdge(a, fitTol);
    return a;
}

nk_tedge* NKFaceMisc::deleteTEdge(nk_tedge* e, double fitTol, bool& changed) {
    nk_tedge* const before = e->prev;
    nk_tedge* const after = e->next;
    // A neighbour without a model curve is not moved, so when both lack one the edge stays and the
    // caller is told that nothing changed.
    changed = before->curve || after->curve;
    if (!changed) return after;

    // If both neighbours have curves, the end of the previous one moves to the start of the next.
    // If only the previous one has, it moves to the end of e; if only the next one has, its start
    // moves to the start of e.
    nk_tedge* const survivor = after->curve ? after : before;
    // Clamping frees nodes, so the target is read before the point that moves is looked up.
    const nk::Vec3 target = nk::Vec3::load(!before->curve ? startCv(e) : after->curve ? startCv(after) : endCv(e), 2);
    // Tested before anything is altered, so a refusal leaves the boundary as it was.
    changed = !wouldDistort(before->curve ? before : after, before->curve, target.xy(), fitTol);
    if (!changed) return after;
    target.store(before->curve ? endCv(before) : startCv(after), 2);
    checkTolerances(before, e);
    checkTolerances(after, e);
    freeTEdge(e);
    refitTEdge(before, fitTol);
    refitTEdge(after, fitTol);
    return survivor;
}

nk_tedge* NKFaceMisc::removeTEdge(nk_tedge* e, double fitTol, bool& changed) {
    changed = true;
    // Merging is tried first because it keeps the path of the boundary, while deleting has to
    // shift the end of a neighbour.
    if (tangentContinuous(e, e->next)) return mergeTEdge(e, e->next, fitTol);
    if (tangentContinuous(e->prev, e)) return mergeTEdge(e->prev, e, fitTol);
    return deleteTEdge(e, fitTol, changed);
}

void NKFaceMisc::forcePole(nk_tedge*, int side, double fitTol) {
    nk_surface* const surface = mFace->surface;
    const bool alongU = side == NK_SIDE_VMIN || side == NK_SIDE_VMAX;
    const nk::Axis& axis = alongU ? nk::kAxisU : nk::kAxisV;
    const bool atHighEnd = side == NK_SIDE_UMAX || side == NK_SIDE_VMAX;
    // Finds the first control point of the side's row. For NK_SIDE_UMAX it steps across to the
    // last row in u, and the loops below then follow that row along v.
    nk_snode* const start = atHighEnd ? nk::chainEnd(surface->first, axis.nextAcross) : surface->first;

    std::vector<skLinear::Point> points;
    for (const nk_snode* node = start; node; node = node->*axis.next) points.emplace_back(node->cv);
    const skLinear::Point pole = skLinear::combine(static_cast<int>(points.size()), points.data());
    // All control points of the row get the same position, which shrinks the whole side to one
    // point.
    for (nk_snode* node = start; node; node = node->*axis.next) pole.copyTo(node->cv);
    // The form and pole flags describe the old shape and are set again before the refit, which
    // covers every edge because the surface beneath them has changed.
    nk_set_formuv(surface);
    nk_set_poleuv(surface);
    refitTEdges(fitTol);
}

}  // namespace skVek
