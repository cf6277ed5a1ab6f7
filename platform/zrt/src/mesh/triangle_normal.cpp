#include "mesh/triangle_normal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace skZRT {

nk::Vec3 planeNormalOf(const skGeom::CompactMesh& mesh, int triangle) {
    const int* corners = mesh.getTriangle(triangle);
    const nk::Vec3 a = vertexOf(mesh, corners[0]), b = vertexOf(mesh, corners[1]), c = vertexOf(mesh, corners[2]);
    const nk::Vec3 area = cross(b - a, c - a);
    const nk::Vec3 edges[3] = {b - a, c - b, a - c};
    int along = 0;
    for (int k = 1; k < 3; ++k)
        if (norm(edges[k]) > norm(edges[along])) along = k;
    const double longest = norm(edges[along]);
    if (!(longest > 0)) return nk::Vec3{};
    constexpr double kNarrowest = 1e-6, kSliver = 0.1, kAsRounded = 1.001;
    // A triangle wider than a sliver keeps its plane however it is rounded, and one narrower than the narrowest has
    // none.
    const double twiceArea = norm(area);
    if (twiceArea > kSliver * longest * longest) return area / twiceArea;
    if (!(twiceArea > kNarrowest * longest * longest)) return nk::Vec3{};
    const nk::Vec3 d = edges[along] / longest;
    double half[3];
    for (int axis = 0; axis < 3; ++axis) {
        float farthest = 0;
        for (const nk::Vec3& corner : {a, b, c})
            farthest = std::max(farthest, static_cast<float>(std::abs(corner[axis])));
        half[axis] = 0.5 * (std::nextafter(farthest, std::numeric_limits<float>::infinity()) - farthest);
    }
    double step = 0;
    for (const double sy : {-1.0, 1.0})
        for (const double sz : {-1.0, 1.0}) {
            const nk::Vec3 e{half[0], sy * half[1], sz * half[2]};
            step = std::max(step, std::sqrt(std::max(0.0, dot(e, e) - dot(e, d) * dot(e, d))));
        }
    // The midpoint of two floats is often rounded by half a step along every axis, onto a corner of the box, and
    // then its height is `step` but for the rounding of the two ways they are worked out: a hair more is still
    // rounding.
    return twiceArea > std::max(kNarrowest * longest, std::min(kAsRounded * step, kSliver * longest)) * longest
               ? area / twiceArea
               : nk::Vec3{};
}

}  // namespace skZRT
