/*
 * Raises a wall of quads on a spline's control polygon, not on the curve itself. One row of
 * vertices lies on the polygon and a second is shifted by the height; a curve without nodes is
 * refused before the mesh is touched.
 */
#include <quillory/MeshByPolyline.h>

#include <nk/nodes.h>
#include <nk/spline_edit.h>
#include <nk/tolerances.h>

namespace skVek {
namespace {

using skLinear::Point;
using skLinear::Vector;

constexpr double kClosingGap = 0.001;

Vector riseOf(const nk_spline* curve, double height) {
    if (std::abs(height) <= NK_tol_dist) return Vector::zero;
    Vector normal;
    if (nk_q_bs_planar(curve, normal.data()) != 1) normal = Vector::z;
    // Flips the shift where the normal points down, so a positive height does not lower the wall
    // in z.
    return normal.normalized() * (normal[2] < 0 ? -height : height);
}

}  // namespace

bool MeshByPolyline::compute(nk_spline* curve, double height) {
    if (!nk::hasNodes(curve)) return false;
    std::vector<Point> polygon;
    nk::forEachCv(*curve, [&](const double* cv) { polygon.emplace_back(cv[0], cv[1], curve->dim > 2 ? cv[2] : 0); });
    const bool closed = polygon.size() > 2 && equivalent(polygon.front(), polygon.back(), kClosingGap);
    // The last point repeats the first, so it goes and the final quad wraps round instead.
    if (closed) polygon.pop_back();

    mMesh = new skGeom::TopoMesh;
    std::vector<skGeom::TopoMeshVertex> vertices;
    for (const Vector& offset : {Vector::zero, riseOf(curve, height)})
        for (const Point& point : polygon) vertices.push_back(mMesh->allocVertex(point + offset));
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        // The second row starts at index n. For a closed polygon of 4 points, the last quad is (3,
        // 0, 4, 7); an open one stops a quad earlier.
        const std::size_t next = (i + 1) % n;
        mMesh->allocQuad(vertices[i], vertices[next], vertices[n + next], vertices[n + i]);
    }
    skGeom::meshTwin(*mMesh);
    return true;
}

}  // namespace skVek
