#pragma once

#include <nk/queries.h>
#include <strata/CompactMesh.h>

namespace skZRT {

inline nk::Vec3 vertexOf(const skGeom::CompactMesh& mesh, int vertex) {
    return nk::toVec(skGeom::pointAt(mesh.getVertices(), vertex));
}

/// Twice the triangle's area long.
inline nk::Vec3 areaNormalOf(const skGeom::CompactMesh& mesh, int triangle) {
    const int* corners = mesh.getTriangle(triangle);
    const nk::Vec3 first = vertexOf(mesh, corners[0]);
    return cross(vertexOf(mesh, corners[1]) - first, vertexOf(mesh, corners[2]) - first);
}

}  // namespace skZRT
