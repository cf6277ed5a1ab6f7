/*
 * Offers the intersection as a record that is built, filled, emptied and deleted by separate
 * calls. The record keeps the caller's surface pointers and reads them when it is filled, so both
 * surfaces must live until then. Branches become segments with curves and with short runs in the
 * first surface's parameters.
 */
#include <nk/intersect_surfaces.h>

#include "status.h"

#include <nk/flatten.h>
#include <nk/nodes.h>
#include <nk/tolerances.h>

using namespace nk;

namespace {

constexpr int kSurfaceIntersectionId = 44;
constexpr int kRunsPerDomain = 256;

void appendRuns(const Spline& pcurve, const Rect& domain, std::vector<std::vector<Vec2>>& runs) {
    for (const int span : pcurve.basis.nonEmptySpans()) {
        const Interval range = pcurve.basis.range(span);
        // The largest share of the domain crossed per unit of the parameter, sampled at the span's
        // ends and middle.
        double fastest = 0;
        for (const double fraction : {0.0, 0.5, 1.0}) {
            const Vec3 velocity = pcurve.evaluateSpan(span, range.at(fraction), 1).d1;
            fastest =
                std::max({fastest, std::abs(velocity.x) / domain.u.length(), std::abs(velocity.y) / domain.v.length()});
        }
        // A span that crosses half the domain gets 1 + 128 = 129 runs; the cap of 4 domains limits
        // it to 1025.
        const int count = 1 + static_cast<int>(kRunsPerDomain * std::min(fastest * range.length(), 4.0));
        const auto at = [&](double run) { return domain.clamp(pcurve.point(range.at(run / count)).xy()); };
        // Each run holds its start, middle and end, and the next one starts where it ends.
        for (int run = 0; run < count; ++run) runs.push_back({at(run), at(run + 0.5), at(run + 1)});
    }
}

nk_xss_segment segmentOf(const SurfaceBranch& branch, const Rect& firstDomain) {
    nk_xss_segment segment;
    segment.curve.reset(toCurve(branch.curve));
    if (segment.curve && branch.closed) segment.curve->form = NK_CLOSED;
    for (const int k : {0, 1}) segment.pcurves[k].reset(toCurve(branch.pcurves[k]));
    for (const Spline& pcurve : branch.pcurves[0]) appendRuns(pcurve, firstDomain, segment.runs);
    return segment;
}

}  // namespace

nk_xss_Hsegs* nk_bld_xss_Hsegs(const nk_surface* surface1, const nk_surface* surface2, double pointTolerance,
                               double curveTolerance, int, int, int) {
    if (!surface1 || !surface2) return nullptr;
    // The smaller of the positive tolerances wins. If neither is positive the result is infinite,
    // and the default is used below.
    const double least =
        std::min(pointTolerance > 0 ? pointTolerance : kInfinity, curveTolerance > 0 ? curveTolerance : kInfinity);
    auto* header = new nk_xss_Hsegs;
    header->id = kSurfaceIntersectionId;
    header->destroy = [](nk_result* result) { delete static_cast<nk_xss_Hsegs*>(result); };
    header->surface1 = surface1;
    header->surface2 = surface2;
    header->tolerance = std::isfinite(least) ? least : NK_tol_dist;
    return header;
}

void nk_xss_3cvs(nk_xss_Hsegs* header, int, int* error) {
    if (!report(header != nullptr, error)) return;
    // Emptied before the search, so a repeated call does not append to old results and a failed
    // one leaves none behind.
    nk_db_Hsegs_contents(header);
    auto found = intersect(flatten(header->surface1), flatten(header->surface2), header->tolerance);
    if (!report(found.has_value(), error)) return;
    for (const SurfaceBranch& branch : found->branches)
        header->segments.push_back(segmentOf(branch, domainOf(*header->surface1)));
    header->points = std::move(found->points);
}

void nk_db_Hsegs_contents(nk_xss_Hsegs* header) {
    if (!header) return;
    header->segments.clear();
    header->points.clear();
}

void nk_db_Hsegs(nk_xss_Hsegs** header) { nk_delete(header); }
