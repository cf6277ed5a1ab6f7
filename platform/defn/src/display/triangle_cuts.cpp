/*
 * Cuts a triangle with a plane or with another triangle and writes the ends of the cut to the
 * caller's arrays. For a plane, kind becomes 0 for no contact, 1 for a segment, 2 for a single
 * point and 3 for a triangle within the plane.
 */
#include <defn/triangle_cuts.h>

#include <strata/PointMesh.h>
#include <strata/TriangleIntersect.h>

#include <algorithm>

using skLinear::Point;

void qjParloTriangPlaneIntrsect2(int* kind, const float* vertices, const int* triangle, const double* plane,
                                 float* points) {
    const skGeom::Triangle corners = skGeom::triangleAt(vertices, triangle);
    std::array<skGeom::EdgePoint, 2> ends;
    const skGeom::TriangleContact contact = skGeom::intersect(plane, corners, plane[4], ends);
    if (contact == skGeom::kNoContact) {
        *kind = 0;
    } else if (contact == skGeom::kCoplanarContact) {
        // Writes the three edges as pairs of corners, 0 1, 1 2, 2 0, so the caller's array needs
        // room for six points.
        for (int i = 0; i < 6; ++i) skGeom::storeAt(points, i, corners[(i + 1) / 2 % 3]);
        *kind = 3;
    } else {
        // The ends are compared as stored, in float, so two that differ by less than that can show
        // count as one point.
        skGeom::storeAt(points, 0, ends[0].point);
        skGeom::storeAt(points, 1, ends[1].point);
        *kind = std::equal(points, points + 3, points + 3) ? 2 : 1;
    }
}

int qjParloTri2TriIntsct(double* first, double* second, const double* a0, const double* a1, const double* a2,
                         const double* b0, const double* b1, const double* b2) {
    std::array<Point, 2> ends;
    const skGeom::TriangleContact contact =
        skGeom::intersect({Point(a0), Point(a1), Point(a2)}, {Point(b0), Point(b1), Point(b2)}, ends);
    // Any other contact leaves both output points untouched.
    if (contact == skGeom::kPointContact || contact == skGeom::kSegmentContact) {
        std::copy_n(ends[0].data(), 3, first);
        std::copy_n(ends[1].data(), 3, second);
    }
    return contact;
}
