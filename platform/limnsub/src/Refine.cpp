#include "Refine.h"

namespace skLimn {
namespace {

void appendFacePoints(const FlatMesh& mesh, FlatMesh& fine) {
    for (int face = 0; face < mesh.faceCount(); ++face) {
        Vector sum;
        for (int edge = mesh.firstEdge(face); edge < mesh.firstEdge(face + 1); ++edge) sum += mesh.start(edge);
        fine.points.push_back(sum * (1.0 / mesh.faceSize(face)));
        fine.kinds.push_back(VertexKind::kSmooth);
    }
}

/// Returns the number of the new vertex on each half-edge.
std::vector<int> appendEdgePoints(const FlatMesh& mesh, FlatMesh& fine) {
    const auto facePoint = [&](int edge) { return fine.points[mesh.points.size() + mesh.face(edge)]; };
    std::vector<int> numbers(mesh.edges.size());
    for (int edge = 0; edge < mesh.edgeCount(); ++edge) {
        const int twin = mesh.twin(edge);
        if (twin != FlatMesh::kNone && twin < edge) {
            numbers[edge] = numbers[twin];
            continue;
        }
        numbers[edge] = static_cast<int>(fine.points.size());
        const Vector ends = mesh.start(edge) + mesh.end(edge);
        fine.points.push_back(mesh.sharp(edge) ? ends * 0.5 : (ends + facePoint(edge) + facePoint(twin)) * 0.25);
        fine.kinds.push_back(mesh.sharp(edge) ? VertexKind::kCrease : VertexKind::kSmooth);
    }
    return numbers;
}

/// Sums the pull of the neighbours into the first points of `fine`, which must be zero, and applies it.
void placeVertexPoints(const FlatMesh& mesh, FlatMesh& fine) {
    std::vector<int> valences(mesh.points.size());
    for (int edge = 0; edge < mesh.edgeCount(); ++edge) {
        const int vertex = mesh.edges[edge].origin;
        const Vector& point = mesh.points[vertex];
        Vector& pull = fine.points[vertex];
        ++valences[vertex];
        if (mesh.kinds[vertex] < VertexKind::kCrease) {
            pull += (mesh.end(edge) - point) + (fine.points[mesh.points.size() + mesh.face(edge)] - point);
        } else if (mesh.kinds[vertex] == VertexKind::kCrease) {
            if (mesh.sharp(edge)) pull += mesh.end(edge) - point;
            if (mesh.twin(mesh.prev(edge)) == FlatMesh::kNone) pull += mesh.start(mesh.prev(edge)) - point;
        }
    }
    for (std::size_t vertex = 0; vertex < mesh.points.size(); ++vertex) {
        const double valence = valences[vertex];
        const double weight = mesh.kinds[vertex] < VertexKind::kCrease ? 1 / (valence * valence) : 1.0 / 8;
        fine.points[vertex] = mesh.points[vertex] + fine.points[vertex] * weight;
    }
}

void appendQuads(const FlatMesh& mesh, const std::vector<int>& edgePoints, FlatMesh& fine) {
    fine.edges.reserve(4 * mesh.edges.size());
    for (int edge = 0; edge < mesh.edgeCount(); ++edge) {
        const int prev = mesh.prev(edge);
        const int twin = mesh.twin(edge);
        const int prevTwin = mesh.twin(prev);
        const int facePoint = static_cast<int>(mesh.points.size()) + mesh.face(edge);
        fine.edges.push_back(
            {mesh.edges[edge].origin, twin == FlatMesh::kNone ? twin : 4 * mesh.next(twin) + 3, mesh.sharp(edge)});
        fine.edges.push_back({edgePoints[edge], 4 * mesh.next(edge) + 2, false});
        fine.edges.push_back({facePoint, 4 * prev + 1, false});
        fine.edges.push_back(
            {edgePoints[prev], prevTwin == FlatMesh::kNone ? prevTwin : 4 * prevTwin, mesh.sharp(prev)});
    }
}

}  // namespace

FlatMesh refine(const FlatMesh& mesh) {
    FlatMesh fine;
    fine.points.reserve(mesh.points.size() + mesh.faceCount() + mesh.edges.size());
    fine.points.resize(mesh.points.size());
    fine.kinds = mesh.kinds;
    appendFacePoints(mesh, fine);
    const std::vector<int> edgePoints = appendEdgePoints(mesh, fine);
    placeVertexPoints(mesh, fine);
    appendQuads(mesh, edgePoints, fine);
    return fine;
}

}  // namespace skLimn
