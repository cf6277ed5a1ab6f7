/*
 * Subdivides a whole mesh `level` times and returns the result as a new topology mesh. The mesh is
 * flattened once, refined flat for all levels but the last, and the last step goes face by face
 * into a MeshBuilder. Below level 1 the builder just copies the flat mesh.
 */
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

/// Makes a topology mesh from flat faces, given in order.
class MeshBuilder {
public:
    /// Frees the points, to make room for the faces.
    explicit MeshBuilder(std::vector<Vector> points) {
        mVertices.reserve(points.size());
        for (const Vector& point : points) mVertices.push_back(mMesh->allocVertex(skLinear::Point(point)));
    }

    // Faces must come in flat order with none left out, since a side's number in the flat mesh has
    // to equal its edge's number in the new one.
    void addFace(std::span<const FlatMesh::HalfEdge> sides) {
        mCorners.clear();
        for (const FlatMesh::HalfEdge& side : sides) mCorners.push_back(mVertices[side.origin]);
        // Read before allocFace adds this face's edges, so it is the number of the face's first
        // side.
        int number = mMesh->numEdges();
        auto side = sides.begin();
        for (TopoMeshEdge edge : mMesh->allocFace(mCorners).edges()) {
            // A pair is joined when its later side arrives, as the earlier one is in the mesh by
            // then. If side 5 has twin 2, it is joined now; if its twin is 9, that waits for side
            // 9.
            if (side->twin != FlatMesh::kNone && side->twin < number) mMesh->findTwin(edge);
            ++side;
            ++number;
        }
    }

    sk::Reference<TopoMesh> mesh() const { return mMesh; }

private:
    sk::Reference<TopoMesh> mMesh = new TopoMesh;
    std::vector<TopoMeshVertex> mVertices;
    std::vector<TopoMeshVertex> mCorners;
};

sk::Reference<TopoMesh> copyOf(FlatMesh flat) {
    // Only the points are moved out; the loop still reads the edges and the face ranges.
    MeshBuilder builder(std::move(flat.points));
    for (int face = 0; face < flat.faceCount(); ++face) {
        builder.addFace(std::span(flat.edges).subspan(flat.firstEdge(face), flat.faceSize(face)));
    }
    return builder.mesh();
}

/// The time goes into touching fresh memory, so the last and largest level is never stored flat.
sk::Reference<TopoMesh> refinementOf(const FlatMesh& flat) {
    Refinement step(flat);
    MeshBuilder builder(std::move(step.fine.points));
    // Each half-edge yields one quad, so edge 5 gives sides 20 to 23.
    for (int edge = 0; edge < flat.edgeCount(); ++edge) builder.addFace(step.quad(edge));
    return builder.mesh();
}

}  // namespace

sk::Reference<TopoMesh> uniformTessellation(const TopoMesh& mesh, const std::vector<TopoMeshEdge>& creases, int level) {
    FlatMesh flat = flattenWhole(mesh, CreaseSet(creases.begin(), creases.end()));
    if (level < 1 || mesh.numFaces() == 0) return copyOf(std::move(flat));
    // Each level makes four half-edges of one. A cube's 24 become about 1.6 billion at level 13,
    // which still fits an int; level 14 gives a null reference. The product is a double, so it
    // cannot wrap before the comparison.
    if (mesh.numEdges() * std::pow(4.0, level) > std::numeric_limits<int>::max()) return {};
    for (int step = 1; step < level; ++step) flat = refine(flat);
    return refinementOf(flat);
}

}  // namespace skLimn
