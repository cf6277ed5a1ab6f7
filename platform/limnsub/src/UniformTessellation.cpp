#include <limnsub/UniformTessellation.h>

#include "Refine.h"

#include <cmath>
#include <limits>

namespace skLimn {
namespace {

using skGeom::TopoMesh;
using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skGeom::TopoMeshVertex;

FlatMesh flattenWhole(const TopoMesh& mesh, const CreaseSet& creases) {
    std::vector<TopoMeshFace> faces;
    for (TopoMeshFace face : mesh.faces()) faces.push_back(face);
    std::vector<TopoMeshVertex> vertices;
    for (TopoMeshVertex vertex : mesh.vertices()) vertices.push_back(vertex);
    return flatten(faces, vertices, creases);
}

sk::Reference<TopoMesh> toTopoMesh(const FlatMesh& flat) {
    sk::Reference<TopoMesh> mesh(new TopoMesh);
    std::vector<TopoMeshVertex> vertices;
    vertices.reserve(flat.points.size());
    for (const Vector& point : flat.points) vertices.push_back(mesh->allocVertex(skLinear::Point(point)));

    std::vector<TopoMeshEdge> edges;
    edges.reserve(flat.edges.size());
    std::vector<TopoMeshVertex> corners;
    for (int face = 0; face < flat.faceCount(); ++face) {
        corners.clear();
        for (int edge = flat.firstEdge(face); edge < flat.firstEdge(face + 1); ++edge) {
            corners.push_back(vertices[flat.edges[edge].origin]);
        }
        for (TopoMeshEdge edge : mesh->allocFace(corners).edges()) {
            const int number = static_cast<int>(edges.size());
            const int twin = flat.twin(number);
            if (twin != FlatMesh::kNone && twin < number) mesh->joinEdges(edge, edges[twin]);
            edges.push_back(edge);
        }
    }
    return mesh;
}

}  // namespace

sk::Reference<TopoMesh> uniformTessellation(const TopoMesh& mesh, const std::vector<TopoMeshEdge>& creases, int level) {
    if (mesh.numFaces() == 0) level = 0;
    if (mesh.numEdges() * std::pow(4.0, level) > std::numeric_limits<int>::max()) return {};
    FlatMesh flat = flattenWhole(mesh, CreaseSet(creases.begin(), creases.end()));
    for (int step = 0; step < level; ++step) flat = refine(flat);
    return toTopoMesh(flat);
}

}  // namespace skLimn
