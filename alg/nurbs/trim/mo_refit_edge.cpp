/*
 * Rebuilds the model curves of face edges from their parameter curves. An edge that follows a
 * parameter line gets the exact curve taken from the surface, and others get an approximation
 * within the tolerance. Either result is then repaired, made rational and turned to suit the edge.
 */
#include <quillory/mo_trim_face.h>

#include "face_rings.h"

#include <defn/iso_lines.h>
#include <defn/surface_utils.h>
#include <nk/faces.h>
#include <nk/nk.h>
#include <quillory/mc_fix_close_cvs.h>
#include <quillory/tr_fix_curve.h>

using nk::Owned;
using nk::ring;

namespace {

/// The exact model curve of a parameter spline that follows a parameter line inside the domain; otherwise null.
nk_curve* isoparametricCurve(const nk_spline* pcurve, const nk_surface* surface) {
    double constant = 0, from = 0, to = 0;
    const bool alongV = MC_query_iso_u(pcurve, &constant, &from, &to);
    if (!alongV && !MC_query_iso_v(pcurve, &constant, &from, &to)) return nullptr;
    const Owned<nk_spline> line(alongV ? nk_bs_srf_u(constant, surface) : nk_bs_srf_v(constant, surface));
    // Both ends must lie on the surface's own line; otherwise the caller falls back on fitting.
    if (!line || !nk::domainOf(*line).contains(from, NK_tol_knot) || !nk::domainOf(*line).contains(to, NK_tol_knot))
        return nullptr;

    nk_spline* const trimmed = nk_bs_trim(from, to, line.get());
    if (!trimmed) return nullptr;
    // The trimmed line starts at `from`. If a pcurve runs from 5 down to 2 and the query reports 2
    // and 5, its first control point is not at 2, so the line is reversed.
    if (pcurve->first->cv[alongV ? 1 : 0] != from) nk_bs_rev_dir(trimmed);
    // Gives the model curve the pcurve's parameter range, so the two can be compared at equal
    // parameters.
    nk_bs_chv_ln(trimmed, nk::domainOf(*pcurve).lo, nk::domainOf(*pcurve).hi);
    return nk_crv_bs(trimmed);
}

// Changes `pcurve` in place, so it must be a working copy. Fitting and knot removal get half the
// tolerance each: 0.01 gives 0.005 to either.
nk_curve* fittedCurve(nk_curve* pcurve, const nk_surface* surface, double tolerance) {
    for (nk_spline* spline : ring(pcurve->first)) nk_bs_rem_kn_red(spline, 1e-9);
    MC_curve_fix_close_cvs(pcurve);
    if (!pcurve->first) return nullptr;
    Owned<nk_curve> fitted(nk_crv_srf_xyz_uv(surface, pcurve, tolerance / 2, nullptr));
    if (!fitted || !fitted->first) return nullptr;
    nk_crv_bs_merge(nk::domainOf(*fitted->first).lo, fitted.get());
    for (nk_spline* spline : ring(fitted->first)) nk_bs_rem_kn_red(spline, tolerance / 2);
    return fitted.release();
}

}  // namespace

nk_curve* MO_trim_face_refit_edge(nk_face* face, nk_tedge* edge, double tol) {
    if (!face || !face->surface || !edge || !edge->pcurve || !edge->pcurve->first) return nullptr;
    const Owned<nk_curve> joined(nk_crv_bs(nk_bs_crv(edge->pcurve)));
    if (!joined) return nullptr;

    Owned<nk_curve> result(isoparametricCurve(joined->first, face->surface));
    if (!result) result.reset(fittedCurve(joined.get(), face->surface, tol));
    // The repair may leave nothing usable, hence the check after it.
    TR_fixBadCurve(result.get(), 0);
    if (!result || !result->first) return nullptr;
    for (nk_spline* spline : ring(result->first)) nk_bs_make_rat(spline);
    // Done last, since the steps before follow the direction of the pcurve.
    if (edge->reversed) nk_crv_rev_dir(result.get());
    return result.release();
}

void MO_trim_face_refit_edges(nk_face* faces, double tol) {
    for (nk_face* face : ring(faces)) {
        for (nk_tedge* edge : trim::edgesOfFace(face)) {
            // The old curve goes first. If refitting fails, the edge is left without a model curve
            // and keeps its former tolerance.
            MO_nk_delete_inhibit(&edge->curve);
            edge->curve = MO_trim_face_refit_edge(face, edge, tol);
            if (edge->curve) edge->tolerance = trim::kFinishedTolerance;
        }
    }
}
