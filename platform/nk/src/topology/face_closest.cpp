/*
 * Finds the point of a trimmed face that is nearest to a target in space. The whole surface is
 * projected onto first, and if that foot lies in the trim region it is the answer. Otherwise one
 * shared best candidate is improved from the edges and then from the inside of the surface, each
 * step replacing it just for a strictly smaller distance. The skNK function at the end turns the
 * result into a status code and output parameters.
 */
#include <nk/closest.h>
#include <nk/face_queries.h>
#include <nk/ring.h>

#include "edge_image.h"

namespace nk {
namespace {

void improveOnEdge(const Chart& chart, nk_tedge* edge, const Vec3& target, FaceFoot& best) {
    const EdgeImage image(chart, SplineChain(edge->pcurve));
    if (!image.valid()) return;
    const std::vector<EdgePoint>& probes = image.probes();
    for (std::size_t k = 0; k < probes.size(); ++k) {
        // At either end of the list the missing neighbour is the probe itself, so an end can count
        // as a local minimum.
        const EdgePoint& before = probes[k > 0 ? k - 1 : k];
        const EdgePoint& after = probes[std::min(k + 1, probes.size() - 1)];
        const double here = distance(probes[k].point, target);
        if (here > distance(before.point, target) || here > distance(after.point, target)) continue;
        const EdgePoint foot = image.closestNear(target, 1e-12 * image.length(), probes[k].t, {before.t, after.t});
        // The probe competes as well, so a refinement that went astray cannot lose a distance
        // already reached.
        for (const EdgePoint& candidate : {foot, probes[k]})
            if (const double gap = distance(candidate.point, target); gap < best.distance)
                best = {candidate.uv, candidate.point, gap, edge};
    }
}

/// Looks for the other local minima of the distance, since the surface's closest point has been trimmed away.
void improveInside(const Surface& surface, const TrimRegion& region, const Vec3& target, FaceFoot& best) {
    const std::vector<int> spansV = surface.v.nonEmptySpans();
    for (const int spanU : surface.u.nonEmptySpans()) {
        for (const int spanV : spansV) {
            // The smaller the distance found on the edges, the more spans drop out here, which is
            // why the edges are searched first.
            if (surface.spanBox(spanU, spanV).distanceTo(target) >= best.distance) continue;
            const Rect span{surface.u.range(spanU), surface.v.range(spanV)};
            // One span can hold several minima, so the search starts near each of its corners.
            for (const Vec2 seed : {span.at(0.2, 0.2), span.at(0.8, 0.2), span.at(0.2, 0.8), span.at(0.8, 0.8)}) {
                const SurfaceFoot foot = closestPointNear(surface, target, seed, span);
                if (foot.distance < best.distance && region.classify(foot.uv) == NK_INSIDE)
                    best = {foot.uv, foot.point, foot.distance, nullptr};
            }
        }
    }
}

}  // namespace

std::optional<FaceFoot> closestPoint(const nk_face* face, const Vec3& target) {
    // A null face yields a chart without a surface, which has to be refused before the trim region
    // is built from the face.
    const Chart chart(face ? face->surface : nullptr);
    if (!chart.valid() || !isFinite(target)) return std::nullopt;
    const TrimRegion region(face);
    const SurfaceFoot foot = SurfaceProjector(chart.surface()).closest(target);
    // Nothing on the face can be closer than the closest point of the whole surface, so no edge
    // needs a look.
    if (region.contains(foot.uv)) return FaceFoot{foot.uv, foot.point, foot.distance, nullptr};

    FaceFoot best;
    for (const nk_boundary* boundary : ring(face->first))
        for (nk_tedge* edge : ring(boundary->first)) improveOnEdge(chart, edge, target, best);
    improveInside(chart.surface(), region, target, best);
    return std::isfinite(best.distance) ? std::optional(best) : std::nullopt;
}

}  // namespace nk

int skNK::closestPoint(const nk_face* face, const skLinear::Point& target, skLinear::Point2& uv, nk_tedge** edge,
                       double* distance) {
    const auto foot = nk::closestPoint(face, {target[0], target[1], target[2]});
    // On failure none of the outputs is written. On success the edge becomes null if the foot was
    // not found on an edge.
    if (!foot) return -1;
    uv = {foot->uv.x, foot->uv.y};
    if (edge) *edge = foot->edge;
    if (distance) *distance = foot->distance;
    return 0;
}
