#include "CageMeasures.h"

namespace fixtures {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skGeom::TopoMeshVertex;
using skLinear::Point;
using skLinear::Vector;

namespace {

Vector areaVector(TopoMeshFace face) {
    const Point centre = centreOf(face);
    Vector sum(0, 0, 0);
    for (const TopoMeshEdge edge : face.edges())
        sum += cross(edge.vertex().point() - centre, edge.endVertex().point() - centre) * 0.5;
    return sum;
}

bool coincide(const Point& a, const Point& b) { return (a - b).length() <= 1e-9; }

}  // namespace

double volume(const TestCage& cage) {
    double sum = 0;
    for (const TopoMeshFace face : cage.mesh().faces()) sum += dot(Vector(centreOf(face)), areaVector(face)) / 3;
    return sum;
}

double area(const TestCage& cage) {
    double sum = 0;
    for (const TopoMeshFace face : cage.mesh().faces()) sum += areaVector(face).length();
    return sum;
}

bool isClosed(const TestCage& cage) { return borderEdges(cage).empty(); }

std::vector<int> vertsAndFaces(const TestCage& cage) { return {cage.mesh().numVertices(), cage.mesh().numFaces()}; }

Point centreOf(TopoMeshFace face) {
    Vector sum(0, 0, 0);
    for (const TopoMeshEdge edge : face.edges()) sum += Vector(edge.vertex().point());
    return Point() + sum / face.numVertices();
}

Point centreOf(TopoMeshEdge edge) {
    return edge.vertex().point() + (edge.endVertex().point() - edge.vertex().point()) * 0.5;
}

TopoMeshVertex vertexAt(const TestCage& cage, const Point& point) {
    for (const TopoMeshVertex vertex : cage.mesh().vertices())
        if (coincide(vertex.point(), point)) return vertex;
    return {};
}

TopoMeshEdge edgeAt(const TestCage& cage, const Point& point) {
    for (const TopoMeshEdge edge : cage.mesh().edges())
        if (coincide(centreOf(edge), point)) return edge;
    return {};
}

TopoMeshFace faceAt(const TestCage& cage, const Point& point) {
    for (const TopoMeshFace face : cage.mesh().faces())
        if (coincide(centreOf(face), point)) return face;
    return {};
}

std::vector<TopoMeshEdge> borderEdges(const TestCage& cage) {
    std::vector<TopoMeshEdge> edges;
    for (const TopoMeshEdge edge : cage.mesh().edges())
        if (!edge.twin()) edges.push_back(edge);
    return edges;
}

}  // namespace fixtures
