/*
 * Lets trimmed faces be worked on in their surface's parameter plane, where a parameter curve with
 * a zero third coordinate doubles as the model curve. Some functions build that plane and swap the
 * surfaces of a ring of faces. Others derive one of an edge's two curves from the other and keep
 * tolerances and the `reversed` flag in step. The last two ask whether a parameter point is active
 * on a face of the ring.
 */
#include <quillory/mo_trim_face.h>

#include "face_rings.h"

#include <defn/nk_objects.h>
#include <nk/edge_sides.h>
#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/nk.h>
#include <nk/primitives.h>
#include <quillory/tr_face_list.h>

using nk::ring;
using trim::edgesOfRing;

namespace {

// Turns (u, v) into (u, v, 0) on a copy, which the caller owns.
nk_curve* raised(const nk_curve* pcurve) {
    nk_curve* const copy = nk_copy(pcurve);
    nk_crv_dim_up(copy, 0.0);
    return copy;
}

bool hasQuadraticSpline(const nk_curve* curve) {
    if (!curve) return false;
    for (const nk_spline* spline : ring(curve->first))
        if (spline->degree == 2) return true;
    return false;
}

// Takes x and y of the model curve as u and v, so it suits edges whose model curve lies in the
// parameter plane. A parameter curve without a quadratic spline is kept as it is.
void rebuildParameterCurve(nk_tedge* edge) {
    const nk_curve* source = nk_edge_of_te(edge);
    if (!source || !hasQuadraticSpline(edge->pcurve)) return;
    nk_delete(&edge->pcurve);
    edge->pcurve = nk_crv_copy(source);
    edge->pcurveTolerance = edge->tolerance;
    nk_crv_dim_down(edge->pcurve, 2);
    if (edge->reversed) nk_crv_rev_dir(edge->pcurve);
    nk_tes_pre_bnd(edge, edge, edge->boundary->face->surface, nullptr);
    TR_fixBadCurveForm(edge->pcurve);
}

void rebuildModelCurve(nk_tedge* edge) {
    // An edge with a partner but no curve of its own leaves the model curve to the partner. The
    // first spline must exist because its domain is read below.
    if ((!edge->curve && edge->partner) || !edge->pcurve || !edge->pcurve->first) return;
    nk_delete(&edge->curve);
    edge->curve = raised(edge->pcurve);
    nk_crv_bs_merge(nk::domainOf(*edge->curve->first).lo, edge->curve);
    if (edge->pcurveTolerance < trim::kFinishedTolerance) edge->tolerance = edge->pcurveTolerance;
    if (edge->reversed) nk_crv_rev_dir(edge->curve);
}

// The first face with a nonzero answer decides, so ring order matters where faces overlap. An
// empty ring gives 0.
int activeAmong(nk_face* faces, double u, double v, bool sameSurfaceOnly) {
    for (nk_face* face : ring(faces)) {
        if (sameSurfaceOnly && face->surface != faces->surface) continue;
        if (const int active = nk_q_f_uv_act(face, u, v, nullptr)) return active;
    }
    return 0;
}

}  // namespace

nk_surface* trim::parameterPlane(const nk::Rect& domain) {
    const auto [u, v] = domain;
    const double origin[] = {u.lo, v.lo, 0}, cornerU[] = {u.hi, v.lo, 0}, cornerV[] = {u.lo, v.hi, 0};
    nk_surface* const plane = nk_srf_pln(origin, cornerU, cornerV);
    // Makes the plane's parameters equal its coordinates: with u from 2 to 5, the parameter u = 3
    // lies at x = 3.
    nk_srf_chv_lnu(plane, u.lo, u.hi);
    nk_srf_chv_lnv(plane, v.lo, v.hi);
    return plane;
}

nk_surface* mo_trim_planar_srf_create(nk_surface* surface) {
    return nk::hasNodes(surface) ? trim::parameterPlane(nk::domainOf(*surface)) : nullptr;
}

// Gives each face its own copy of the head's surface. On success no face of the ring refers to the
// returned original any more, so the caller must hold on to it, for instance to pass it to
// `shareFaceSurface`.
nk_surface* unshareFaceSurface(nk_face* faces) {
    nk_surface* const shared = faces ? faces->surface : nullptr;
    for (nk_face* face : ring(faces)) {
        nk_surface* const copy = nk_srf_copy(shared);
        if (!copy) return nullptr;
        face->surface = copy;
    }
    return shared;
}

void shareFaceSurface(nk_face* faces, nk_surface* surface) {
    if (!surface) return;
    std::vector<nk_surface*> replaced;
    for (nk_face* face : ring(faces)) {
        if (face->surface == surface) continue;
        // Neighbours often share a copy; the rest of the repeats go below.
        nk_surface* const old = std::exchange(face->surface, surface);
        if (replaced.empty() || replaced.back() != old) replaced.push_back(old);
    }
    // Sorting brings equal pointers together for `unique`, so that no surface is deleted twice: A,
    // B, A becomes A, A, B and then A, B.
    std::sort(replaced.begin(), replaced.end(), std::less());
    replaced.erase(std::unique(replaced.begin(), replaced.end()), replaced.end());
    for (nk_surface* old : replaced) nk_db_srf(&old);
}

// Only the pointers change; the surfaces they referred to are not freed here.
void TR_setFaceSurface(nk_face* faces, nk_surface* surface) {
    for (nk_face* face : ring(faces)) face->surface = surface;
}

nk_face* TR_face_list_copy(nk_face* faces, int copySurfaces, int separateSurfaces, int wholeRing) {
    return skVom::copyFaces(faces, copySurfaces == 1, separateSurfaces == 1, wholeRing == 1).release();
}

void mo_trim_face_list_raise_param_edges(nk_face* faces) {
    for (nk_tedge* edge : edgesOfRing(faces)) {
        nk_delete(&edge->curve);
        edge->curve = raised(edge->pcurve);
        // The new model curve runs the same way as the parameter curve it was copied from.
        edge->reversed = 0;
    }
}

void mo_trim_face_list_post_process(nk_face* faces) {
    for (nk_face* face : ring(faces))
        for (nk_boundary* boundary : ring(face->first)) boundary->face = face;
    for (nk_tedge* edge : edgesOfRing(faces)) {
        edge->pcurveTolerance = edge->tolerance;
        edge->reversed = 0;
        TR_fixBadCurveForm(edge->pcurve);
    }
}

void Mo_trim_face_set_tol(nk_face* faces, double modelTol, double paramTol) {
    for (nk_tedge* edge : edgesOfRing(faces)) {
        edge->tolerance = modelTol;
        edge->pcurveTolerance = paramTol;
    }
}

void TR_rebuildFaceCurves(int fromModel, nk_face* faces) {
    for (nk_tedge* edge : edgesOfRing(faces)) (fromModel ? rebuildParameterCurve : rebuildModelCurve)(edge);
}

void TR_translateFacePedges(nk_face* face, const double offset[2]) {
    if (!face) return;
    for (nk_tedge* edge : trim::edgesOfFace(face)) nk_translate(edge->pcurve, offset);
    for (nk_boundary* boundary : ring(face->first)) nk_box(boundary);
}

int TR_f_uv_active(nk_face* face, double u, double v) { return activeAmong(face, u, v, false); }

int TR_f_uv_active_same_surface(nk_face* face, double u, double v) { return activeAmong(face, u, v, true); }
