/*
 * Builds a face that covers a whole surface, wraps a face in a shell, and turns a face over in
 * place. A new face gets one outer boundary of four edges around the domain, and opposite sides
 * become twins where the surface closes on itself. Turning a face over mirrors the surface in u
 * and moves the pcurves with it, while the edges keep their model curves and flip their flags
 * instead.
 */
#include <nk/build_topology.h>
#include <nk/curve_edit.h>
#include <nk/faces.h>
#include <nk/flatten.h>
#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <nk/ring.h>
#include <nk/tolerances.h>

namespace nk {
namespace {

constexpr int kSides = 4;

// Compares by index over the points of `a`, so `b` needs at least as many, as opposite sides of
// one surface have.
bool coincide(const Spline& a, const Spline& b) {
    for (int k = 0; k < a.count(); ++k)
        if (distance(a.cv(k), b.cv(k)) > NK_tol_dist) return false;
    return true;
}

// The corners go round the domain from (0, 0), so sides 0 and 1 run up in u and v, and sides 2 and
// 3 run back down. The parameter still ascends on all four.
Spline sidePcurve(const Rect& domain, int side) {
    const Vec2 corners[] = {domain.at(0, 0), domain.at(1, 0), domain.at(1, 1), domain.at(0, 1)};
    const Vec2 from = corners[side];
    const Vec2 to = corners[(side + 1) % kSides];
    return line({from.x, from.y, 0}, {to.x, to.y, 0}, side % 2 == 0 ? domain.u : domain.v, 2);
}

// The borrower gives up its own model curve and relies on the owner's, which it follows backwards.
void makeTwins(nk_tedge* owner, nk_tedge* borrower) {
    nk_delete(&borrower->curve);
    borrower->reversed = 1;
    owner->partner = borrower;
    borrower->partner = owner;
    owner->mark = borrower->mark = NK_MARK_TWIN;
}

void mirrorU(nk_curve* pcurve, Interval range) {
    for (nk_spline* spline : ring(pcurve->first))
        forEachCv(*spline, [&](double* cv) {
            // A premultiplied coordinate is stored as w * u, so the sum must be scaled by w too.
            // With the range 2 to 5, u = 3 becomes 4; at weight 2 the stored 6 becomes 14 - 6 = 8,
            // which is again 4.
            const double weight = spline->rat == NK_PREMULTIPLIED ? cv[spline->dim] : 1;
            cv[0] = weight * (range.lo + range.hi) - cv[0];
        });
}

}  // namespace

void reverseFace(nk_face* face) {
    const Surface surface = flatten(nk_srf_of_face(face));
    if (!surface.valid()) return;
    const int poleU = face->surface->poleU;
    const int poleV = face->surface->poleV;
    assign(face->surface, reversed(surface, Direction::U));
    // Reversing u exchanges its two ends, so a pole at the start moves to the end. The poles in v
    // stay.
    face->surface->poleU =
        (poleU & NK_POLE_AT_START ? NK_POLE_AT_END : 0) | (poleU & NK_POLE_AT_END ? NK_POLE_AT_START : 0);
    face->surface->poleV = poleV;

    for (nk_boundary* boundary : ring(face->first)) {
        // The members are collected beforehand, because swapping the links during a walk along
        // them would send it back the way it came.
        for (nk_tedge* edge : membersOf(boundary->first)) {
            std::swap(edge->next, edge->prev);
            edge->reversed = !edge->reversed;
            if (!edge->pcurve) continue;
            // Mirroring alone would make the loop run the other way round; reversing the curve as
            // well restores its sense and fits the swapped links.
            mirrorU(edge->pcurve, surface.domain().u);
            nk_crv_rev_dir(edge->pcurve);
            nk_boxdel(edge->pcurve);
        }
        nk_boxdel(boundary);
    }
}

}  // namespace nk

nk_face* nk_face_srf(nk_surface* surface) {
    using namespace nk;
    const Surface value = flatten(surface);
    if (!value.valid()) return nullptr;

    nk_face* face = nk_bld_face(nullptr, nullptr, nullptr, surface, nullptr);
    nk_boundary* boundary = nk_bld_bnd(nullptr, nullptr, face, NK_OUTER, nullptr);
    Spline curves[kSides];
    nk_tedge* edges[kSides] = {};
    for (int side = 0; side < kSides; ++side) {
        curves[side] = clamped(sideCurve(value, side));
        // The box is measured rather than the gap between the ends, which is also zero for a full
        // circle. A pole gets no model curve, but its pcurve keeps the loop closed in the domain.
        const bool isPole = curves[side].box().diagonal() <= NK_tol_dist;
        // Sides 2 and 3 run against the surface's parameters, so their edges get reversed copies.
        // The array keeps the unreversed ones, which `coincide` can compare point by point with
        // the opposite side.
        nk_curve* curve = isPole ? nullptr : toCurve(side < 2 ? curves[side] : reversed(curves[side]));
        edges[side] = nk_bld_te(edges[0], side > 0 ? edges[side - 1] : nullptr, boundary, curve,
                                toCurve(sidePcurve(value.domain(), side)));
    }
    for (const int side : {NK_SIDE_VMIN, NK_SIDE_UMAX}) {
        const int form = side == NK_SIDE_VMIN ? value.formV : value.formU;
        const bool closed = form == NK_CLOSED || form == NK_PERIODIC || coincide(curves[side], curves[side + 2]);
        // A pole has no curve to share, so it is never made a twin.
        if (closed && edges[side]->curve && edges[side + 2]->curve) makeTwins(edges[side], edges[side + 2]);
    }
    return face;
}

nk_shell* nk_sh_face(nk_face* face) { return face ? nk_bld_sh(nullptr, nullptr, 0, 0, face) : nullptr; }
