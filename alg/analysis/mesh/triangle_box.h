/*
 * Computes the axis-aligned box of one triangle, inline so that loops over many triangles avoid a
 * call.
 */
#pragma once

#include <strata/BoundingBox.h>

namespace skVek::analysis {

/// `meshTriBoundingBox` for inner loops.
inline skGeom::BoundingBox triangleBox(const float* vertices, const int* triangle) {
    // Widening the index before multiplying keeps the offset from overflowing an int on very large
    // meshes.
    const float* a = vertices + 3 * static_cast<std::size_t>(triangle[0]);
    const float* b = vertices + 3 * static_cast<std::size_t>(triangle[1]);
    const float* c = vertices + 3 * static_cast<std::size_t>(triangle[2]);
    skGeom::BoundingBox box;
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = std::min(std::min(a[axis], b[axis]), c[axis]);
        box.max[axis] = std::max(std::max(a[axis], b[axis]), c[axis]);
    }
    return box;
}

}  // namespace skVek::analysis
