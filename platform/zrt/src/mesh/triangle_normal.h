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

/// The unit normal of the triangle's plane, or zero for a triangle that has no area to speak of, whose normal only
/// its rounding would give: narrower than a millionth of its length, or a sliver (narrower than a tenth of its
/// length) no wider than rounding to floats can move a corner across its longest side where it lies. Three corners
/// on a line, as where a triangle closes a T-junction, stand up to that far off it once the middle one is rounded;
/// a well-shaped triangle keeps its plane however small it is against the float step.
nk::Vec3 planeNormalOf(const skGeom::CompactMesh& mesh, int triangle);

}  // namespace skZRT
