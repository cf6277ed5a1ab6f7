/*
 * Finds the points where a circle in space meets the surface of a mesh. A tree search along the
 * circle gathers candidate triangles, and each is cut with the circle's plane. The resulting
 * segments lie in that plane, so what remains is to meet segments with a circle, and the points
 * found are merged where they coincide.
 */
#include <strata/CompactMesh.h>
#include <strata/MeshIntersect.h>
#include <strata/Octree.h>
#include <strata/TriangleTree.h>

#include <algorithm>

namespace skGeom {

using skLinear::Point;
using skLinear::Vector;

namespace {

struct Circle {
    skLinear::Plane plane;
    double radius;
    double tolerance;
};

/// Searching arc by arc passes over the triangles inside the circle, which are most of those in its box.
std::vector<int> trianglesNear(const TriangleTree& tree, const Circle& circle) {
    constexpr int kArcs = 16;
    constexpr double kArcAngle = 2 * std::numbers::pi / kArcs;
    // The two vectors span the circle's plane at the length of the radius, which relies on the
    // plane normal being of unit length.
    const Vector x = circle.plane.normal.orthogonalVector() * circle.radius;
    const Vector y = cross(circle.plane.normal, x);
    const auto at = [&](int k) {
        return circle.plane.point + x * std::cos(k * kArcAngle) + y * std::sin(k * kArcAngle);
    };
    // How far an arc bulges past its chord: about 0.19 for radius 10. The boxes below are built on
    // the chords and would miss the arc without it.
    const double sagitta = circle.radius * (1 - std::cos(kArcAngle / 2));

    std::vector<int> triangles;
    for (int k = 0; k < kArcs; ++k) {
        BoundingBox box(at(k), at(k + 1));
        box.grow(static_cast<float>(sagitta + 2 * circle.tolerance));
        tree.forEachNear(box, [&](int index, const Triangle&) { triangles.push_back(index); });
    }
    // A triangle close to two arcs is found twice. Sorting brings the duplicates together and also
    // fixes the order of the results.
    std::sort(triangles.begin(), triangles.end());
    triangles.erase(std::unique(triangles.begin(), triangles.end()), triangles.end());
    return triangles;
}

/// Where segments in a circle's plane cross it, and where they only come within its tolerance.
class Meetings {
public:
    explicit Meetings(const Circle& circle) : mCircle(circle) {}

    void addSegment(const Point& from, const Point& to) {
        const skLinear::ParamLine line(from, to - from);
        // The parameter of the point on the line nearest the centre; crossings lie evenly to both
        // sides of it. For radius 5 and a segment from (-10,3) to (10,3) about the origin, middle
        // is 0.5 and half is sqrt(16 / 400) = 0.2, so the crossings are at 0.3 and 0.7, where x is
        // -4 and 4.
        const double middle = projectParam(mCircle.plane.point, line);
        const double halfChord2 = mCircle.radius * mCircle.radius - distance2(line(middle), mCircle.plane.point);
        const double length2 = line.direction.length2();
        // Zero where the line misses the circle, just grazes it or has no length; what is left is
        // to test for a touch.
        const double half = halfChord2 > 0 && length2 > 0 ? std::sqrt(halfChord2 / length2) : 0;
        for (const double t : {middle - half, middle + half}) {
            const Point point = line(std::clamp(t, 0.0, 1.0));
            if (half > 0 && t >= 0 && t <= 1)
                mCrossings.push_back(point);
            else if (std::abs(distance(point, mCircle.plane.point) - mCircle.radius) <= mCircle.tolerance)
                mTouches.push_back(point);
        }
    }

    /// A touch counts only where no crossing stands for it.
    std::vector<Point> distinct() const {
        std::vector<Point> points;
        const auto add = [&](const Point& point, double reach) {
            const auto isNear = [&](const Point& kept) { return equivalent(kept, point, reach); };
            if (std::none_of(points.begin(), points.end(), isNear)) points.push_back(point);
        };
        // Crossings go in first, so that a touch beside one is dropped. Touches are less exact and
        // are merged over a wider reach.
        for (const Point& point : mCrossings) add(point, mCircle.tolerance);
        for (const Point& point : mTouches) add(point, 4 * mCircle.tolerance);
        return points;
    }

private:
    Circle mCircle;
    std::vector<Point> mCrossings;
    std::vector<Point> mTouches;
};

}  // namespace

MeshCircleIntersect::MeshCircleIntersect(const CompactMesh& mesh, const Octree&, const OctreeTris& triangles,
                                         double tolerance)
    : mMesh(mesh), mTree(triangles.tree()), mTolerance(tolerance) {}

void MeshCircleIntersect::operator()(const skLinear::Plane& plane, double radius, std::vector<Point>& points) const {
    points.clear();
    // The spacing of floats at the circle's distance and size, used as a floor for the tolerance
    // because mesh vertices are floats.
    const double resolution = 2 * std::numeric_limits<float>::epsilon() * (Vector(plane.point).length() + radius);
    // The negated comparison refuses a NaN radius too; the result is then empty.
    if (!plane.normal.isValid() || !(radius > 0) || !std::isfinite(resolution)) return;
    const Circle circle{plane, radius, std::max(resolution, mTolerance)};
    const double equation[] = {plane.normal[0], plane.normal[1], plane.normal[2], plane.calculateD()};

    Meetings meetings(circle);
    for (const int index : trianglesNear(mTree, circle)) {
        const Triangle triangle = triangleAt(mMesh.getVertices(), mMesh.getTriangle(index));
        std::array<EdgePoint, 2> ends;
        const TriangleContact contact = intersect(equation, triangle, circle.tolerance, ends);
        if (contact == kCoplanarContact) {
            // A triangle lying in the plane counts through its sides, so a circle wholly inside it
            // yields nothing.
            for (int k = 0; k < 3; ++k) meetings.addSegment(triangle[k], triangle[(k + 1) % 3]);
        } else if (contact != kNoContact) {
            meetings.addSegment(ends[0].point, ends[1].point);
        }
    }
    points = meetings.distinct();
}

}  // namespace skGeom
