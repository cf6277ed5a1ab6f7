#pragma once

#include <plinth/Point.h>
#include <strata/export.h>

#include <array>
#include <optional>

namespace skGeom {

/// A place on a triangle mesh.
struct MeshCoordBase {
    /// Barycentric, in the order of the triangle's corners.
    double weights[3] = {0, 0, 0};
    /// -1 for none.
    int triangle = -1;

    bool valid() const { return triangle >= 0; }
};

/// A place on a triangle mesh, with the operations that need the mesh's raw arrays.
struct STRATA_EXPORT MeshCoord : MeshCoordBase {
    MeshCoord() = default;
    MeshCoord(int onTriangle, double w0, double w1, double w2) : MeshCoordBase{{w0, w1, w2}, onTriangle} {}

    /// The point; the origin for an invalid place.
    skLinear::Point evaluate(const float* vertices, const int* triangles) const;
    /// The blend of three floats a vertex, such as normals; zero for an invalid place.
    skLinear::Vector interpolate(const float* values, const int* triangles) const;
    /// Becomes the place on `onTriangle` nearest to `point`. The triangle may be degenerate.
    void setFromPoint(int onTriangle, const float* vertices, const int* triangles, const skLinear::Point& point);

    /// The nearest vertex of the place's triangle, if it is within the distance `tolerance`.
    std::optional<int> onVertex(const float* vertices, const int* triangles, double tolerance) const;
    /// The vertices, in the triangle's order, of its nearest edge, if that is within the distance `tolerance`.
    std::optional<std::array<int, 2>> onEdge(const float* vertices, const int* triangles, double tolerance) const;
};

}  // namespace skGeom
