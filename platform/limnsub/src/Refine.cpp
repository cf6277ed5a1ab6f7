/*
 * Computes one Catmull-Clark step on index arrays. The new vertices are numbered in three blocks:
 * the old vertices, one point per face, then one per edge. The constructor fills them in an order
 * that matters, since edge and vertex points both read the face points. Connectivity follows from
 * the coarse numbering alone, so quad can work out each quadrilateral independently, and refine
 * just collects them all.
 */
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
        // The lower-numbered half creates the point and the other half reuses its number, so both
        // faces share one vertex.
        if (twin != FlatMesh::kNone && twin < edge) {
            numbers[edge] = numbers[twin];
            continue;
        }
        numbers[edge] = static_cast<int>(fine.points.size());
        const Vector ends = mesh.start(edge) + mesh.end(edge);
        // The twin's face is read only for a smooth edge, so a half-edge without a twin must be
        // marked sharp.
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
        // With weight 1 / n² this is the usual vertex rule written as offsets. At valence 4 the
        // eight neighbours get 1/16 each and the point keeps 1/2.
        if (mesh.kinds[vertex] < VertexKind::kCrease) {
            pull += (mesh.end(edge) - point) + (fine.points[mesh.points.size() + mesh.face(edge)] - point);
        } else if (mesh.kinds[vertex] == VertexKind::kCrease) {
            if (mesh.sharp(edge)) pull += mesh.end(edge) - point;
            // The neighbour along an arriving boundary half-edge is reached by no leaving one.
            // With it a crease vertex has two pulls of 1/8 and keeps 3/4 of itself. Corners
            // collect no pull and stay in place.
            if (mesh.twin(mesh.prev(edge)) == FlatMesh::kNone) pull += mesh.start(mesh.prev(edge)) - point;
        }
    }
    for (std::size_t vertex = 0; vertex < mesh.points.size(); ++vertex) {
        const double valence = valences[vertex];
        const double weight = mesh.kinds[vertex] < VertexKind::kCrease ? 1 / (valence * valence) : 1.0 / 8;
        fine.points[vertex] = mesh.points[vertex] + fine.points[vertex] * weight;
    }
}

}  // namespace

Refinement::Refinement(const FlatMesh& mesh) : coarse(mesh) {
    fine.points.reserve(mesh.points.size() + mesh.faceCount() + mesh.edges.size());
    // These slots stay zero until placeVertexPoints sums into them.
    fine.points.resize(mesh.points.size());
    fine.kinds = mesh.kinds;
    appendFacePoints(mesh, fine);
    edgePoints = appendEdgePoints(mesh, fine);
    placeVertexPoints(mesh, fine);
}

// The sides run from the origin to the edge point, the face point, the previous edge's point and
// back. Only the first and last lie on coarse edges and can be sharp. Twins are found by
// arithmetic: if the twin is 5 and its next is 6, side 0 meets half-edge 4 * 6 + 3 = 27.
std::array<FlatMesh::HalfEdge, 4> Refinement::quad(int edge) const {
    const int prev = coarse.prev(edge);
    const int twin = coarse.twin(edge);
    const int prevTwin = coarse.twin(prev);
    const int facePoint = static_cast<int>(coarse.points.size()) + coarse.face(edge);
    return {
        {{coarse.edges[edge].origin, twin == FlatMesh::kNone ? twin : 4 * coarse.next(twin) + 3, coarse.sharp(edge)},
         {edgePoints[edge], 4 * coarse.next(edge) + 2, false},
         {facePoint, 4 * prev + 1, false},
         {edgePoints[prev], prevTwin == FlatMesh::kNone ? prevTwin : 4 * prevTwin, coarse.sharp(prev)}}};
}

FlatMesh refine(const FlatMesh& mesh) {
    Refinement step(mesh);
    step.fine.edges.reserve(4 * mesh.edges.size());
    for (int edge = 0; edge < mesh.edgeCount(); ++edge) {
        for (const FlatMesh::HalfEdge& side : step.quad(edge)) step.fine.edges.push_back(side);
    }
    // faceStarts was never filled, so the result counts as all quadrilaterals.
    return std::move(step.fine);
}

}  // namespace skLimn
