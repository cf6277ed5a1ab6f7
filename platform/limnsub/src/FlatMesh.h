#pragma once

#include <plinth/Point.h>
#include <strata/TopoMeshHandles.h>

#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

namespace skLimn {

using skLinear::Vector;
using CreaseSet = std::unordered_set<skGeom::TopoMeshEdge, skGeom::TopoMeshHash>;

/// By the number of sharp edges at a vertex: none, one, two, more. Sheet corners and vertices of several fans are
/// corners too.
enum class VertexKind : std::uint8_t { kSmooth, kDart, kCrease, kCorner };

/// A polygon mesh in arrays. The half-edges of a face are consecutive.
struct FlatMesh {
    static constexpr int kNone = -1;

    struct HalfEdge {
        int origin;
        int twin;
        /// Creased or on the boundary.
        bool sharp;
    };

    std::vector<Vector> points;
    std::vector<VertexKind> kinds;
    std::vector<HalfEdge> edges;
    /// Both empty when every face is a quadrilateral. `faceStarts` ends with the number of half-edges.
    std::vector<int> faceStarts;
    std::vector<int> edgeFaces;

    bool allQuads() const { return faceStarts.empty(); }
    int edgeCount() const { return static_cast<int>(edges.size()); }
    int faceCount() const { return allQuads() ? edgeCount() / 4 : static_cast<int>(faceStarts.size()) - 1; }
    int firstEdge(int face) const { return allQuads() ? 4 * face : faceStarts[face]; }
    int faceSize(int face) const { return firstEdge(face + 1) - firstEdge(face); }
    int face(int edge) const { return allQuads() ? edge / 4 : edgeFaces[edge]; }

    int next(int edge) const { return edge + 1 == firstEdge(face(edge) + 1) ? firstEdge(face(edge)) : edge + 1; }
    int prev(int edge) const { return edge == firstEdge(face(edge)) ? firstEdge(face(edge) + 1) - 1 : edge - 1; }
    int twin(int edge) const { return edges[edge].twin; }
    bool sharp(int edge) const { return edges[edge].sharp; }
    VertexKind kindAt(int edge) const { return kinds[edges[edge].origin]; }
    const Vector& start(int edge) const { return points[edges[edge].origin]; }
    const Vector& end(int edge) const { return start(next(edge)); }
};

/// The given faces in order, on `vertices` in order followed by any others that the faces use.
FlatMesh flatten(std::span<const skGeom::TopoMeshFace> faces, std::span<const skGeom::TopoMeshVertex> vertices,
                 const CreaseSet& creases);

/// Face `face` of a mesh of quadrilaterals as face 0, with the faces that share a vertex with it: all that its limit
/// surface depends on.
FlatMesh neighbourhood(const FlatMesh& quads, int face);

}  // namespace skLimn
