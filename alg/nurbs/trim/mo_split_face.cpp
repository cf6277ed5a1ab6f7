#include <quillory/mo_trim_face.h>

#include "face_rings.h"

#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/intersect_curves.h>
#include <nk/nk.h>
#include <nk/primitives.h>
#include <nk/split_face.h>
#include <parlo/tolerances.h>
#include <quillory/mc_curve_list.h>
#include <quillory/tr_face_list.h>

using nk::Direction;
using nk::Owned;
using nk::ring;

namespace {

void cutPartnerLinks(const nk_face* face) {
    for (nk_tedge* edge : trim::edgesOfFace(face)) trim::cutPartnerLink(edge);
}

bool isClosed(int form) { return form == NK_CLOSED || form == NK_PERIODIC; }

/// Splits the face along the line on which the parameter `fixed` is halfway.
void splitInHalf(nk_face* face, Direction fixed, double tolerance) {
    if (!nk::hasNodes(face->surface)) return;
    const nk::Rect domain = nk::domainOf(*face->surface);
    // A loop may overshoot the domain, and a line that stopped short of it would only leave a slit.
    const nk::Box loop = nk::boxOf(face->first);
    const Direction along = other(fixed);
    // With U fixed on a domain of 0 to 4 by 0 to 10 and a loop that reaches down to v = -0.5, the
    // line runs from (2, -0.5) to (2, 10).
    nk::Vec2 from = domain.mid(), to = domain.mid();
    from[along] = std::min(domain[along].lo, loop.min.xy()[along]);
    to[along] = std::max(domain[along].hi, loop.max.xy()[along]);
    const double start[] = {from.x, from.y}, end[] = {to.x, to.y};
    const Owned<nk_curve> line(nk_crv_line_t2pt(0.0, 1.0, start, end, 2));
    MO_face_split_along_line(face, line.get(), tolerance, nullptr, nullptr);
}

/// A copy of the cutter, divided wherever it crosses itself.
Owned<nk_crvs_list> simplePieces(const nk_curve* cutter, bool clampEnds) {
    // The list takes over the copy. Both parameters of a crossing become cuts: a curve over 0 to 1
    // that meets itself at 0.3 and 0.7 falls into three pieces.
    nk_curve* const copy = nk_crv_copy(cutter);
    if (clampEnds) nk_bs_mek(copy->first, 0);
    Owned<nk_crvs_list> pieces(nk_bld_crvl(copy));
    const Owned<nk_ccxh> crossings(nk_bld_ccxh(copy, nullptr, nullptr));
    nk_x_crv_self(crossings.get());
    for (const nk_ccxd* crossing : ring(crossings->first))
        for (const double t : {crossing->t1, crossing->t2}) MC_divide_curve_list(pieces.get(), t);
    return pieces;
}

// Walks the faces present at the start, so those made by this cutter are not cut by it again.
// Returns how many were added, not how many there are.
int splitAll(nk_face* faces, const nk_curve* cutter, bool modelOnly, double tolerance) {
    const Owned<nk_curve> pcurve(modelOnly ? nullptr : nk_crv_copy(cutter));
    nk_crv_dim_down(pcurve.get(), 2);
    int total = 0;
    for (nk_face* face : nk::membersOf(faces)) {
        int newFaces = 0;
        nk_f_split(face, cutter, pcurve.get(), tolerance, !modelOnly, &newFaces, nullptr, nullptr);
        total += newFaces;
    }
    return total;
}

/// Repairs each face, and moves those without a pick to `rejected`.
void select(nk_face** faces, const std::list<skLinear::Point2>& picks, nk_face** rejected) {
    for (nk_face* face : nk::membersOf(*faces)) {
        // Repairing an earlier face may have deleted this one.
        if (!trim::ringHolds(*faces, face)) continue;
        // The repair can clear `face`, which is why it is checked again below. With no picks every
        // repaired face stays; otherwise one pick inside is enough.
        TR_fixBadFaceInList(&face, faces, rejected);
        const auto liesInFace = [&](const skLinear::Point2& pick) {
            return nk_bnd_active(pick[0], pick[1], face->first, nullptr);
        };
        if (face && !picks.empty() && std::none_of(picks.begin(), picks.end(), liesInFace))
            TR_moveFaceBetweenLists(face, faces, rejected);
    }
}

}  // namespace

void MO_face_split_along_line(nk_face* face, nk_curve* line, double tol, int* nNew, int* count2) {
    if (nNew) *nNew = 0;
    if (count2) *count2 = 0;
    // If no plane can be made, the face is untouched and the counts stay 0.
    nk_surface* const plane = face && line ? mo_trim_planar_srf_create(face->surface) : nullptr;
    if (!plane) return;

    cutPartnerLinks(face);
    // On the plane a parameter point and its space point coincide, so the split happens wholly in
    // parameters. `surface` is held here until the pieces get it back.
    nk_surface* const surface = std::exchange(face->surface, plane);
    mo_trim_face_list_raise_param_edges(face);
    Mo_trim_face_set_tol(face, trim::kSplitTolerance, trim::kSplitTolerance);
    const Owned<nk_curve> model(nk_copy(line));
    // Raised to z = 0, the line lies on the plane and serves as the model curve of the cut.
    nk_crv_dim_up(model.get(), 0.0);
    int newFaces = 0;
    nk_f_split_t(face, model.get(), line, 0, tol, 0, &newFaces, nullptr, count2);
    if (nNew) *nNew = newFaces;

    nk_face* piece = face;
    // Relies on the split placing new faces right after `face`: with newFaces = 2, three faces are
    // visited.
    for (int i = 0; i <= newFaces; ++i, piece = piece->next) {
        cutPartnerLinks(piece);
        nk_delete(&piece->surface);
        // The first piece gets the original and the rest get copies, so no two pieces own the same
        // surface.
        piece->surface = piece == face ? surface : nk_copy(surface);
        nk_box(piece);
    }
    Mo_trim_face_set_tol(face, trim::kFinishedTolerance, trim::kFinishedTolerance);
    // The edges still carry curves of the flat plane, so they are refitted once the real surface
    // is back.
    MO_trim_face_refit_edges(face, get_trim_crv_fit_tolerance());
}

void MO_face_trim_close_to_srf_boundary(nk_surface* surface, nk_boundary* boundary, double tolU, double tolV,
                                        int* nUmin, int* nUmax, int* nVmin, int* nVmax) {
    *nUmin = *nUmax = *nVmin = *nVmax = 0;
    if (!nk::hasNodes(surface) || !boundary || !boundary->first || !boundary->first->pcurve ||
        !boundary->first->pcurve->first)
        return;
    const nk::Rect domain = nk::domainOf(*surface);
    // Counts control points, not edges. With u from 0 to 10 and tolU = 0.1, one at u = 0.05 adds
    // to nUmin; one near a corner counts for u and v alike.
    const auto count = [&](const double* cv) {
        *nUmin += std::abs(cv[0] - domain.u.lo) < tolU;
        *nUmax += std::abs(cv[0] - domain.u.hi) < tolU;
        *nVmin += std::abs(cv[1] - domain.v.lo) < tolV;
        *nVmax += std::abs(cv[1] - domain.v.hi) < tolV;
    };
    for (const nk_tedge* edge : ring(boundary->first))
        for (const nk_spline* spline : ring(edge->pcurve ? edge->pcurve->first : nullptr))
            nk::forEachCv(*spline, count);
}

void MO_face_detach_periodic(nk_face* face) {
    if (!face || !nk::hasNodes(face->surface)) return;
    nk_surface* const surface = face->surface;
    const bool closedU = isClosed(surface->formU), closedV = isClosed(surface->formV);
    if (!closedU && !closedV) return;

    const auto [u, v] = nk::domainOf(*surface);
    nk_srf_knmeu(u.lo, u.hi, surface);
    nk_srf_knmev(v.lo, v.hi, surface);
    // A periodic direction is recorded as merely closed from here on; the flags above were read
    // before this change.
    if (closedU) surface->formU = NK_CLOSED;
    if (closedV) surface->formV = NK_CLOSED;

    int nUmin = 0, nUmax = 0, nVmin = 0, nVmax = 0;
    MO_face_trim_close_to_srf_boundary(surface, face->first, u.length() / 100, v.length() / 100, &nUmin, &nUmax, &nVmin,
                                       &nVmax);
    const double tolerance = get_trim_crv_fit_tolerance();
    // Only a first loop with control points within a hundredth of the domain from a seam leads to
    // a split.
    if (closedU && nUmin + nUmax != 0) splitInHalf(face, Direction::U, tolerance);
    // The ring is listed after the U split, so both halves are cut in V; a single face closed both
    // ways can end as four.
    if (closedV && nVmin + nVmax != 0)
        for (nk_face* piece : nk::membersOf(face)) splitInHalf(piece, Direction::V, tolerance);
}

void MO_face_split_single_boundaries(nk_face* face) {
    if (!face) return;
    for (const nk_boundary* boundary : ring(face->first)) {
        double range[2];
        // Only loops of a single edge are divided, and one whose range cannot be read is left
        // alone.
        if (nk::ringSize(boundary->first) != 1 || nk_domain(nk_edge_of_te(boundary->first), range) != 0) continue;
        // Divides at three quarters of the range: 0 to 4 is cut at 3.
        nk_te_divide(boundary->first, 0.25 * range[0] + 0.75 * range[1], nullptr);
    }
}

int TR_splitFaceAndSelect(nk_face** faces, nk_curve* cutter, int curveKind, int, int,
                          const std::list<skLinear::Point2>& picks, double tol, double, int keepUnselected,
                          nk_face** unselected) {
    if (!faces || !*faces || !cutter || (keepUnselected && !unselected)) return 0;
    // Kinds 1 and 2 have their ends clamped, and kind 2 also cuts without a parameter curve.
    const Owned<nk_crvs_list> pieces = simplePieces(cutter, curveKind == 1 || curveKind == 2);
    nk_surface* const surface = unshareFaceSurface(*faces);
    // The faces sorted out before are not cut, so one copy serves them all: a repair that deletes the last of them
    // takes that copy with it, never the shared surface.
    if (unselected && *unselected) TR_setFaceSurface(*unselected, nk_srf_copy((*unselected)->surface));

    int newFaces = 0;
    // Each piece of the cutter meets all faces left by the pieces before it.
    for (const nk_crvs* piece : ring(pieces->first)) newFaces += splitAll(*faces, piece->curve, curveKind == 2, tol);

    nk_face* discarded = nullptr;
    // Rejected faces go to the caller's list if they are to be kept, otherwise to a local one
    // deleted right after.
    select(faces, picks, keepUnselected ? unselected : &discarded);
    nk_db_face_l(&discarded);
    // The surface is shared again only after repair and selection, so a face deleted there cannot
    // take it along.
    shareFaceSurface(*faces, surface);
    if (unselected) shareFaceSurface(*unselected, surface);
    return newFaces;
}
