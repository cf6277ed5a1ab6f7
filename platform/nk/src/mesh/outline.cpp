/*
 * Simplifies tangled outlines by replacing two consecutive segments with one and recording the
 * triangle between them as an ear. Candidates are all measured first, then clipped from the
 * narrowest up, and the polygon is rebuilt afterwards, so that indices stay valid throughout.
 */
#include "outline.h"

#include <unordered_set>

namespace nk::mesh {
namespace {

double widthOf(const Vec3& a, const Vec3& b, const Vec3& c) {
    const double longest = std::max({distance(a, b), distance(b, c), distance(c, a)});
    // Twice the area over the longest side, which is the height above that side: sides of 3, 4 and
    // 5 give 2.4.
    return longest > 0 ? norm(cross(b - a, c - a)) / longest : 0;
}

}  // namespace

bool Outline::clipEars(const std::vector<RimPoint>& segments, double width) {
    std::unordered_set<int> starts;
    for (const RimPoint& start : segments) starts.insert(start.id);
    const std::size_t before = ears.size();
    for (std::vector<RimPoint>& polygon : polygons) {
        const std::size_t count = polygon.size();
        std::vector<std::pair<double, std::size_t>> candidates;
        for (std::size_t k = 0; k < count; ++k) {
            const RimPoint& from = polygon[(k + count - 1) % count];
            const RimPoint& tip = polygon[k];
            if (!(from.shared || tip.shared) || !(starts.contains(from.id) || starts.contains(tip.id))) continue;
            const double drift = std::max(from.drift, tip.drift) +
                                 widthOf(from.position, tip.position, polygon[(k + 1) % count].position);
            if (drift <= width) candidates.emplace_back(drift, k);
        }
        std::sort(candidates.begin(), candidates.end());

        std::vector<bool> clipped(count);
        std::size_t left = count;
        for (const auto& [drift, k] : candidates) {
            const std::size_t from = (k + count - 1) % count;
            const std::size_t to = (k + 1) % count;
            // If a neighbour is gone, this ear was measured against a corner that no longer
            // exists, so it has to wait for another call. Clipping also stops when three corners
            // are left.
            if (left <= 3 || clipped[from] || clipped[to]) continue;
            ears.push_back({polygon[from], polygon[k], polygon[to]});
            // The segment that starts here now replaces both, so it carries their accumulated
            // width, and later calls count that against `width` too.
            polygon[from].drift = drift;
            polygon[from].shared = true;
            polygon[from].strand = std::max(polygon[from].strand, polygon[k].strand);
            clipped[k] = true;
            --left;
        }
        std::vector<RimPoint> kept;
        for (std::size_t k = 0; k < count; ++k)
            if (!clipped[k]) kept.push_back(polygon[k]);
        polygon = std::move(kept);
    }
    return ears.size() > before;
}

}  // namespace nk::mesh
