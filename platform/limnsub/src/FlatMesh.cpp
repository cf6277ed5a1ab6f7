/*
 * Converts linked mesh topology into index arrays, and cuts the surroundings of one quadrilateral
 * out of such arrays. flatten numbers vertices and half-edges as it meets them, classifies each
 * vertex from the linked topology and pairs twins through a map. neighbourhood renumbers a subset
 * of an all-quadrilateral mesh and copies the vertex kinds. Both mark a half-edge without a twin
 * as sharp, which the subdivision step relies on.
 */
#include "FlatMesh.h"

#include <algorithm>
#include <unordered_map>

namespace skLimn {
namespace {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshVertex;

bool isSharp(TopoMeshEdge edge, const CreaseSet& creases) {
    return edge.onBoundary() || creases.contains(edge) || creases.contains(edge.twin());
}

int fanSize(TopoMeshEdge start) {
    int size = 0;
    TopoMeshEdge edge = start;
    // Each step crosses the previous half-edge to the next face round the vertex. In an open fan
    // this meets every face only when it starts at the leaving boundary half-edge, which classify
    // therefore looks for.
    do {
        ++size;
        edge = edge.prev().twin();
    } while (edge && edge != start);
    return size;
}

VertexKind classify(TopoMeshVertex vertex, const CreaseSet& creases) {
    int valence = 0;
    int sharpEdges = 0;
    TopoMeshEdge fanStart = vertex.edge();
    for (TopoMeshEdge edge : vertex.edges()) {
        ++valence;
        // An arriving boundary half-edge has no leaving twin, so it is counted through the face's
        // previous edge. A plain boundary vertex between two faces thus gets 1 + 1 = 2 and is a
        // crease.
        sharpEdges += isSharp(edge, creases) + edge.prev().onBoundary();
        if (edge.onBoundary()) fanStart = edge;
    }
    // The valence test comes first, so fanSize is not run for a vertex without edges. A fan
    // smaller than the valence means that several fans meet here.
    if (valence <= 1 || sharpEdges > 2 || fanSize(fanStart) != valence) return VertexKind::kCorner;
    return static_cast<VertexKind>(sharpEdges);
}

}  // namespace

FlatMesh flatten(std::span<const skGeom::TopoMeshFace> faces, std::span<const TopoMeshVertex> vertices,
                 const CreaseSet& creases) {
    FlatMesh mesh;
    std::unordered_map<TopoMeshVertex, int, skGeom::TopoMeshHash> vertexNumbers;
    const auto numberOf = [&](TopoMeshVertex vertex) {
        const auto [entry, isNew] = vertexNumbers.try_emplace(vertex, static_cast<int>(mesh.points.size()));
        if (isNew) {
            mesh.points.push_back(Vector(vertex.point()));
            mesh.kinds.push_back(classify(vertex, creases));
        }
        return entry->second;
    };
    // Numbering these first gives them the lowest numbers, even where no face uses them.
    for (TopoMeshVertex vertex : vertices) numberOf(vertex);

    std::unordered_map<TopoMeshEdge, int, skGeom::TopoMeshHash> awaitingTwin;
    mesh.faceStarts.push_back(0);
    for (skGeom::TopoMeshFace face : faces) {
        for (TopoMeshEdge edge : face.edges()) {
            const int number = mesh.edgeCount();
            mesh.edges.push_back({numberOf(edge.vertex()), FlatMesh::kNone, isSharp(edge, creases)});
            mesh.edgeFaces.push_back(mesh.faceCount());
            // The first half of an edge waits under its own handle until the second finds it: if 2
            // waits and 7 arrives, each gets the other's number.
            if (const auto twin = awaitingTwin.extract(edge.twin())) {
                mesh.edges[number].twin = twin.mapped();
                mesh.edges[twin.mapped()].twin = number;
            } else {
                awaitingTwin.emplace(edge, number);
            }
        }
        mesh.faceStarts.push_back(mesh.edgeCount());
    }
    // The face across an edge may not be among `faces`. Such an edge must be sharp, as refining
    // reads the face beyond every edge that is not.
    for (FlatMesh::HalfEdge& edge : mesh.edges) edge.sharp = edge.sharp || edge.twin == FlatMesh::kNone;
    return mesh;
}

FlatMesh neighbourhood(const FlatMesh& quads, int face) {
    std::vector<bool> isCorner(quads.points.size());
    for (int side = 0; side < 4; ++side) isCorner[quads.edges[4 * face + side].origin] = true;

    std::vector<int> faces{face};
    std::vector<int> faceNumbers(quads.faceCount(), FlatMesh::kNone);
    faceNumbers[face] = 0;
    // A face touching several corners is met more than once but numbered only the first time.
    for (int edge = 0; edge < quads.edgeCount(); ++edge) {
        if (!isCorner[quads.edges[edge].origin] || faceNumbers[edge / 4] != FlatMesh::kNone) continue;
        faceNumbers[edge / 4] = static_cast<int>(faces.size());
        faces.push_back(edge / 4);
    }

    FlatMesh part;
    part.edges.reserve(4 * faces.size());
    std::vector<int> vertexNumbers(quads.points.size(), FlatMesh::kNone);
    for (int kept : faces) {
        for (int side = 0; side < 4; ++side) {
            const auto& [origin, twin, sharp] = quads.edges[4 * kept + side];
            if (vertexNumbers[origin] == FlatMesh::kNone) {
                vertexNumbers[origin] = static_cast<int>(part.points.size());
                part.points.push_back(quads.points[origin]);
                // The kind is copied, because counting sharp edges again would go wrong where
                // faces were cut away.
                part.kinds.push_back(quads.kinds[origin]);
            }
            const bool twinKept = twin != FlatMesh::kNone && faceNumbers[twin / 4] != FlatMesh::kNone;
            // The side within the face stays the same: if face 9 becomes 2, half-edge 38 = 4 * 9 +
            // 2 becomes 10.
            const int newTwin = twinKept ? 4 * faceNumbers[twin / 4] + twin % 4 : FlatMesh::kNone;
            part.edges.push_back({vertexNumbers[origin], newTwin, sharp || !twinKept});
        }
    }
    return part;
}

}  // namespace skLimn
