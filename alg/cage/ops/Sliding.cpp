#include "Sliding.h"

#include <quillory/SubdivTopology.h>

namespace skVek {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshVertex;
using skLinear::Point;
using skLinear::Vector;

namespace {

TopoMeshVertex otherEnd(TopoMeshEdge edge, TopoMeshVertex end) {
    return edge.vertex() == end ? edge.endVertex() : edge.vertex();
}

Vector normalAt(TopoMeshVertex vertex) {
    Vector sum;
    for (const TopoMeshEdge edge : vertex.edges())
        sum += cross(vertex.point() - edge.prev().vertex().point(), edge.endVertex().point() - vertex.point())
                   .normalized();
    return sum.normalized();
}

/// The next vertex on the line of `edge` beyond its end `vertex`; that vertex itself where the line stops.
TopoMeshVertex vertexBehind(TopoMeshVertex vertex, TopoMeshEdge edge) {
    const bool leaves = edge.vertex() == vertex;
    if (vertex.valence() != (vertex.onBoundary() ? 2 : 4)) return vertex;
    const TopoMeshEdge side = (leaves ? edge.prev() : edge.next()).twin();
    if (!side) return vertex;
    return leaves ? side.prev().vertex() : side.next().endVertex();
}

skLinear::Normal slideDirection(TopoMeshVertex vertex, TopoMeshEdge edge) {
    const Point ahead = otherEnd(edge, vertex).point();
    Vector normal = normalAt(vertex);
    if (normal == Vector::zero) normal = (ahead - vertex.point()).orthogonalVector();
    return cross(cross(normal, (ahead - vertexBehind(vertex, edge).point()).normalized()), normal);
}

}  // namespace

SlideTrack::SlideTrack(TopoMeshVertex start, TopoMeshEdge edge)
    : nearEnd(start.point()),
      farEnd(otherEnd(edge, start).point()),
      nearDirection(slideDirection(start, edge)),
      farDirection(slideDirection(otherEnd(edge, start), edge)) {}

Point SlideTrack::pointAt(double offset, SubdivInsertEdgeInsertType type) const {
    const Vector along = farEnd - nearEnd;
    return nearEnd + (type == kDefault ? along : along.normalized()) * offset;
}

Point targetOn(const SlideTrack& track, const SlideSettings& settings) {
    const double offset = std::abs(settings.offset);
    const double length = skLinear::distance(track.nearEnd, track.farEnd);
    if (length < skLinear::epsilonTol) return track.nearEnd;
    if (!settings.edgeFlow) return track.pointAt(offset, settings.type);
    const double t = settings.type == kDefault ? offset : offset / length;
    const Point nearHandle = track.nearEnd + track.nearDirection * (length / 2);
    const Point farHandle = track.farEnd + track.farDirection * (length / 2);
    return skLinear::lerp(skLinear::lerp(track.nearEnd, nearHandle, t), skLinear::lerp(farHandle, track.farEnd, t), t);
}

void addSlideTargets(SlideTargets& targets, const DataCage& cage, const std::vector<int>& vertices,
                     const std::vector<SlideTrack>& tracks, const SlideSettings& settings) {
    if (vertices.size() != tracks.size()) return;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (const TopoMeshVertex vertex = cage.getVert(vertices[i]))
            targets.emplace_back(vertex, targetOn(tracks[i], settings));
}

std::vector<TopoMeshEdge> cageEdgesOf(DataCage& cage, const std::vector<std::uint32_t>& edges) {
    const SubdivTopology topology(cage);
    std::vector<TopoMeshEdge> handles;
    for (const std::uint32_t edge : edges)
        handles.push_back(cage.getEdge(topology.getHalfEdgeIdFromMorphelEdgeId(static_cast<int>(edge))));
    return handles;
}

std::vector<Point> transformed(std::vector<Point> points, const skLinear::AffineMatrix& matrix) {
    for (Point& point : points) point = point * matrix;
    return points;
}

}  // namespace skVek
