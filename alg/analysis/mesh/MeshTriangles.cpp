/*
 * Answers geometric questions about single mesh triangles: bounding box, normal, cut with a plane
 * and, in two dimensions, the part of a line segment inside the triangle. The plane cut delegates
 * to a library routine and turns its points into segments. The 2D class fixes the segment once and
 * can then be asked about many triangles, narrowing the parameter range 0 to 1 edge by edge.
 */
#include <quillory/MeshTriangles.h>

#include <defn/triangle_cuts.h>
#include <strata/TriangleIntersect.h>

#include <optional>

#include "mesh/triangle_box.h"

namespace skVek {

using namespace skLinear;

void meshTriBoundingBox(skGeom::BoundingBox& box, const float* vertices, const int* triangle) {
    box = analysis::triangleBox(vertices, triangle);
}

Normal meshTriNormal(const float* vertices, const int* triangle) {
    const skGeom::Triangle corners = skGeom::triangleAt(vertices, triangle);
    const Normal normal = cross(corners[2] - corners[1], corners[0] - corners[1]);
    // A triangle with no area has no direction of its own, so z stands in and callers still get a
    // usable normal.
    return normal.isValid() ? normal : Normal::z;
}

int meshTriPlaneIntersect(const float* vertices, const int* triangle, const double* plane, double tolerance,
                          std::deque<skGeom::Segment>& out) {
    const double planeAndTolerance[] = {plane[0], plane[1], plane[2], plane[3], tolerance};
    float points[6 * 3];
    int kind = 0;
    qjParloTriangPlaneIntrsect2(&kind, vertices, triangle, planeAndTolerance, points);
    // For these two results `kind` is also the number of segments, each taking six floats, which
    // is why `points` has room for three. Segments are appended to what `out` already holds; for
    // other results nothing is added.
    if (kind == 1 || kind == 3)
        for (int i = 0; i < kind; ++i) out.emplace_back(points + 6 * i, points + 6 * i + 3);
    return kind;
}

class MeshTriLineIntersect2DImpl : public sk::ImplBase {
public:
    // Parameter 0 is the first point and 1 the second.
    MeshTriLineIntersect2DImpl(const Point& first, const Point& second) : line(first, second - first) {}

    /// The parameters of the part of the line within the triangle.
    std::optional<Range1d> clip(const skGeom::Triangle& corners) const {
        if (equivalent(corners[0], corners[1]) && equivalent(corners[0], corners[2])) return std::nullopt;
        const double twiceArea = cross(corners[1] - corners[0], corners[2] - corners[1])[2];
        // Without area the edges have no dependable outward side, so such a triangle is measured
        // along the line instead.
        if (std::abs(twiceArea) < 1e-9) return extentAlongLine(corners);
        // Flips the edge normals of a clockwise triangle so that they point outward for either
        // winding.
        const double sense = twiceArea < 0 ? -1 : 1;
        Range1d inside(0, 1);
        for (int k = 0; k < 3; ++k) {
            const Vector edge = corners[(k + 1) % 3] - corners[k];
            // For corners (0,0), (1,0), (0,1) and a line from (-1,0.25) to (1,0.25), the slanted
            // edge lowers the maximum to 0.875 and the left edge raises the minimum to 0.5.
            if (!clipAtEdge(corners[k], Vector(sense * edge[1], -sense * edge[0], 0), inside)) return std::nullopt;
        }
        return inside;
    }

    const ParamLine line;

private:
    std::optional<Range1d> extentAlongLine(const skGeom::Triangle& corners) const {
        Range1d extent;
        for (const Point& corner : corners) {
            // One corner off the line means that the flat triangle at most crosses it, which does
            // not count as an overlap.
            if (!equivalent(corner, project(corner, line))) return std::nullopt;
            extent.extend(projectParam(corner, line));
        }
        return extent.min < 1 && extent.max > 0 ? std::optional(extent) : std::nullopt;
    }

    /// False when nothing is left.
    bool clipAtEdge(const Point& onEdge, const Vector& outward, Range1d& inside) const {
        constexpr double kTolerance = 1e-6;
        const bool firstOutside = dot(line(0) - onEdge, outward) > kTolerance;
        const bool secondOutside = dot(line(1) - onEdge, outward) > kTolerance;
        // With both ends on the same side there is nothing to cut: all is kept or all is lost.
        if (firstOutside == secondOutside) return !firstOutside;
        Point crossing;
        // If no crossing can be computed, the range stays as it is.
        if (!intersect(Line(line), Plane(onEdge, outward), crossing, perpendicular2Tol)) return true;
        const double t = projectParam(crossing, line);
        if (firstOutside)
            inside.min = std::max(inside.min, t);
        else
            inside.max = std::min(inside.max, t);
        return inside.size() >= kTolerance;
    }
};

MeshTriLineIntersect2D::MeshTriLineIntersect2D(const float* first, const float* second)
    : mImpl(
          std::make_unique<MeshTriLineIntersect2DImpl>(Point(first[0], first[1], 0), Point(second[0], second[1], 0))) {}

bool MeshTriLineIntersect2D::intersect(const float* vertices, const int* triangle, float* inFirst,
                                       float* inSecond) const {
    const auto corner = [&](int k) {
        // Vertices here are pairs of floats, not triples as in the functions above.
        const float* xy = vertices + 2 * static_cast<std::size_t>(triangle[k]);
        return Point(xy[0], xy[1], 0);
    };
    const std::optional<Range1d> inside = mImpl->clip({corner(0), corner(1), corner(2)});
    if (!inside) return false;
    // The outputs are written only on success, in order from the first point towards the second.
    std::copy_n(PointFlt(mImpl->line(inside->min)).data(), 2, inFirst);
    std::copy_n(PointFlt(mImpl->line(inside->max)).data(), 2, inSecond);
    return true;
}

}  // namespace skVek
