/*
 * Takes boundary curves from surfaces, spans ruled surfaces between moved copies of a curve, and
 * intersects two surfaces, so that a step can stand a helper surface on a curve and cut it with a
 * blend or the top.
 */
#include "blend/corner_tools.h"

#include <nk/extend.h>
#include <nk/intersect_surfaces.h>
#include <nk/nodes.h>
#include <nk/surface_build.h>
#include <nk/surface_edit.h>

namespace skVek::corner {

SplineHandle edgeOf(const SurfaceHandle& surface, int direction, int end) {
    if (!nk::hasNodes(surface.get())) return {};
    return SplineHandle(nk_bs_srf_u_v(direction, nk::domainOf(*surface)[fixedOn(direction)].at(end), surface.get()));
}

SurfaceHandle ruledBetween(const nk_spline* curve, const skLinear::Vector& from, const skLinear::Vector& to) {
    // Translation changes a curve in place, so both sides are moved on copies.
    const nk::Owned<nk_spline> a(nk_copy(curve)), b(nk_copy(curve));
    nk_translate(a.get(), from.data());
    nk_translate(b.get(), to.data());
    return SurfaceHandle(nk_srf_rule(a.get(), b.get(), 0.0, 1.0, 1));
}

SurfaceHandle bladeThrough(const nk_spline* curve, const skLinear::Vector& offset, double margin) {
    // The rule covers one side only; the extension adds the other side and the margins.
    SurfaceHandle blade = ruledBetween(curve, {}, offset);
    nk_srf_ext_fract(blade.get(), 0, 1.0, margin, 0.0, margin);
    return blade;
}

Cut::Cut(const nk_surface* first, const nk_surface* second, double tolerance) {
    const nk::Owned<nk_xss_Hsegs> header(nk_bld_xss_Hsegs(first, second, 0.0, tolerance));
    int error = 0;
    nk_xss_3cvs(header.get(), 0, &error);
    // Returning here leaves the three lists empty. Otherwise they run in parallel: the same index
    // means the same segment.
    if (error) return;
    for (nk_xss_segment& segment : header->segments) {
        inSpace.emplace_back(segment.curve.release());
        onFirst.emplace_back(segment.pcurves[0].release());
        onSecond.emplace_back(segment.pcurves[1].release());
    }
}

}  // namespace skVek::corner
