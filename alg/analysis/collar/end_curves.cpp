/*
 * Traces the boundary of a mesh from the place where a band ends, so that the end section can
 * follow it. A coordinate is matched to a vertex or an edge, that is looked up in a boundary loop,
 * and walk() collects vertices from there. A null curve means that there is no stretch to follow.
 */
#include "end_curves.h"

#include <algorithm>

namespace skVek::collar {
namespace {

using skLinear::Point;

/// A vertex of a boundary loop.
struct LoopPosition {
    std::span<const int> loop;
    int position;

    int vertex() const { return loop[position]; }
    // Going back adds size - 1, which keeps the sum from turning negative: in a loop of 5,
    // position 0 steps to 4 % 5 = 4.
    LoopPosition step(bool forward) const {
        const int size = static_cast<int>(loop.size());
        return {loop, (position + (forward ? 1 : size - 1)) % size};
    }
};

std::optional<LoopPosition> findIn(std::span<const int> loop, int vertex) {
    const auto found = std::find(loop.begin(), loop.end(), vertex);
    if (found == loop.end()) return std::nullopt;
    return LoopPosition{loop, static_cast<int>(found - loop.begin())};
}

Point pointOf(const skGeom::CompactMesh& mesh, const LoopPosition& at) {
    return skGeom::pointAt(mesh.getVertices(), at.vertex());
}

/// Adds the loop's vertices, from `at` on, to `points`.
EndCurve walk(const skGeom::CompactMesh& mesh, std::vector<Point> points, LoopPosition at, double width, bool forward) {
    double length = 0;
    // The vertex that passes the width is still taken: edges of 2 and a width of 5 give points at
    // 0, 2, 4 and 6. The count ends the walk round a loop shorter than the width.
    for (std::size_t taken = 0; taken <= at.loop.size() && length <= width; ++taken, at = at.step(forward)) {
        if (!points.empty()) length += distance(points.back(), pointOf(mesh, at));
        points.push_back(pointOf(mesh, at));
    }
    if (!(length > 0)) return {};
    EndCurve curve(new skGeom::Polyline);
    curve->initializeArcLength(static_cast<int>(points.size()), points.data());
    return curve;
}

}  // namespace

EndCurve curveEndCurve(const BoundaryContext& context, const skGeom::MeshCoord& coord, double width, bool forward) {
    const float* vertices = context.mesh.getVertices();
    const int* triangles = context.mesh.getTriangles();
    const auto vertex = coord.onVertex(vertices, triangles, context.snapTolerance);
    const auto edge = coord.onEdge(vertices, triangles, context.snapTolerance);
    if (!vertex && !edge) return {};
    for (int boundary = 0; boundary < context.boundaries.numBoundaries(); ++boundary) {
        const auto at = findIn(context.boundaries.boundary(boundary), vertex ? *vertex : edge->front());
        if (!at) continue;
        if (vertex) return walk(context.mesh, {}, *at, width, forward);
        // An inner edge can start on the boundary too, so its other vertex must come next in the
        // loop. The walk starts at the place itself and goes on to the edge's end in the wanted
        // direction.
        if (const LoopPosition next = at->step(true); next.vertex() == edge->back())
            return walk(context.mesh, {coord.evaluate(vertices, triangles)}, forward ? next : *at, width, forward);
    }
    return {};
}

EndCurve boundaryEndCurve(const BoundaryContext& context, int boundary, const skGeom::MeshCoord& coord, double width,
                          bool forward, double largestAngle) {
    const skGeom::CompactMesh& mesh = context.mesh;
    const auto vertex = coord.onVertex(mesh.getVertices(), mesh.getTriangles(), context.snapTolerance);
    const auto at = vertex ? findIn(context.boundaries.boundary(boundary), *vertex) : std::nullopt;
    if (!at) return {};
    const Point corner = pointOf(mesh, *at);
    // A straight boundary opens 180 degrees, a square corner 90.
    const double opening = angle(pointOf(mesh, at->step(false)) - corner, pointOf(mesh, at->step(true)) - corner);
    return opening < largestAngle - skLinear::epsilonTol ? walk(mesh, {}, *at, width, forward) : EndCurve();
}

}  // namespace skVek::collar
