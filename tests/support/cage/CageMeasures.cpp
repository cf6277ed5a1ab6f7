/*
 * Measures cages for the tests: areas, volume, twisted faces, borders, and the vertex, edge or
 * face at a given point. The measures of size rest on areaVector, which sums a fan of triangles
 * around a face's centre. The planar checks, isTwisted and runsInside, first flatten a face with
 * FlatFace and then compare segments in two dimensions. Lookups return an empty handle when
 * nothing lies at the point.
 */
#include "CageMeasures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fixtures {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skGeom::TopoMeshVertex;
using skLinear::Point;
using skLinear::Vector;

// The length of the sum is the area of a flat face and its direction is the normal. A unit square
// gives four triangles of 0.25 each, all pointing the same way, so a vector of length 1.
Vector areaVector(TopoMeshFace face) {
    const Point centre = centreOf(face);
    Vector sum(0, 0, 0);
    for (const TopoMeshEdge edge : face.edges())
        sum += cross(edge.vertex().point() - centre, edge.endVertex().point() - centre) * 0.5;
    return sum;
}

namespace {

// The tolerance is absolute and does not scale with the cage.
bool coincide(const Point& a, const Point& b) { return (a - b).length() <= 1e-9; }

/// Twice the signed area of the triangle in the plane.
double orientation(const skLinear::Vector2& a, const skLinear::Vector2& b, const skLinear::Vector2& c) {
    const skLinear::Vector2 u = b - a, v = c - a;
    return u[0] * v[1] - u[1] * v[0];
}

/// Orientations within `slack` count as 0, so that sides on one line are judged by where they lie along it.
bool segmentsMeet(const skLinear::Vector2& a, const skLinear::Vector2& b, const skLinear::Vector2& c,
                  const skLinear::Vector2& d, double slack) {
    const auto turn = [&](const skLinear::Vector2& p, const skLinear::Vector2& q, const skLinear::Vector2& r) {
        const double o = orientation(p, q, r);
        return std::abs(o) > slack ? o : 0;
    };
    const double abc = turn(a, b, c), abd = turn(a, b, d), cda = turn(c, d, a), cdb = turn(c, d, b);
    // Both ends of one segment lie strictly on the same side of the other's line, so they cannot
    // meet. An end on the line gives a product of 0 and passes on.
    if (abc * abd > 0 || cda * cdb > 0) return false;
    if (abc != 0 || abd != 0 || cda != 0 || cdb != 0) return true;
    // All four points are on one line, so the segments meet if their spans overlap. With a = 0, b
    // = 2, c = 3, d = 5 along an axis, c and d map to 6 and 10, beyond the limit of 4, so they do
    // not.
    const skLinear::Vector2 along = b - a;
    const double from = along[0] * (c - a)[0] + along[1] * (c - a)[1];
    const double to = along[0] * (d - a)[0] + along[1] * (d - a)[1];
    return std::max(from, to) >= 0 && std::min(from, to) <= along[0] * along[0] + along[1] * along[1];
}

/// A face seen along a direction, in coordinates of the plane across it measured from the face's first corner.
struct FlatFace {
    // The area is signed: a face seen from behind has a negative one and so fails showsArea.
    FlatFace(TopoMeshFace face, const Vector& sight) : area(dot(areaVector(face), sight.normalized())) {
        for (const TopoMeshEdge edge : face.edges()) {
            sides.push_back(edge);
            corners.push_back(edge.vertex().point());
            perimeter += (edge.endVertex().point() - edge.vertex().point()).length();
        }
        u = sight.orthogonalVector();
        // sight, u and v form a right-handed frame, so a face turned towards the viewer has its
        // outline running anticlockwise. runsInside relies on this for the sign of its winding.
        v = cross(sight.normalized(), u);
        for (const Point& corner : corners) outline.push_back(map(corner));
    }
    explicit FlatFace(TopoMeshFace face) : FlatFace(face, areaVector(face)) {}

    skLinear::Vector2 map(const Point& point) const { return {dot(point - corners[0], u), dot(point - corners[0], v)}; }
    /// Whether the face shows an area that is more than rounding, facing the viewer.
    bool showsArea() const { return area > 1e-9 * perimeter * perimeter; }

    double area;
    std::vector<TopoMeshEdge> sides;
    std::vector<Point> corners;
    double perimeter = 0;
    Vector u, v;
    /// Corner i, then side i from corner i to the next.
    std::vector<skLinear::Vector2> outline;
};

double distanceToSegment(const skLinear::Vector2& point, const skLinear::Vector2& a, const skLinear::Vector2& b) {
    const skLinear::Vector2 along = b - a, off = point - a;
    // A side of no length would divide by 0, so it is treated as the point a.
    const double t = along.length2() > 0 ? (along[0] * off[0] + along[1] * off[1]) / along.length2() : 0;
    return (off - along * std::clamp(t, 0.0, 1.0)).length();
}

bool isTwisted(TopoMeshFace face) {
    const FlatFace flatFace(face);
    // The two lobes of an even bow tie cancel in the area vector, leaving nothing to project, so a
    // face without area counts as twisted.
    if (!flatFace.showsArea()) return true;
    const std::vector<skLinear::Vector2>& flat = flatFace.outline;
    const double perimeter = flatFace.perimeter;
    const std::size_t n = flat.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Neighbouring sides always share a corner, so only sides at least two apart are compared.
        // The last side also touches the first, which the next line leaves out: a quad is left
        // with the pairs 0, 2 and 1, 3.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j + 1 == n) continue;
            if (segmentsMeet(flat[i], flat[i + 1], flat[j], flat[(j + 1) % n], 1e-12 * perimeter * perimeter))
                return true;
        }
    }
    return false;
}

}  // namespace

bool runsInside(TopoMeshFace face, const Point& from, TopoMeshEdge fromSide, const Point& to, TopoMeshEdge toSide,
                const Vector& sight, double margin) {
    const FlatFace flat(face, sight);
    if (!flat.showsArea()) return false;
    const skLinear::Vector2 p = flat.map(from), q = flat.map(to);
    const std::size_t n = flat.outline.size();
    double winding = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const skLinear::Vector2 a = flat.outline[i], b = flat.outline[(i + 1) % n];
        const skLinear::Vector2 ra = a - (p + q) * 0.5, rb = b - (p + q) * 0.5;
        // Adds the angle under which the side is seen from the segment's midpoint. Around an
        // inside point the angles add up to a full turn, around an outside one to 0, so half a
        // turn separates the cases. The sides skipped below must be included, so this comes first.
        winding += std::atan2(ra[0] * rb[1] - ra[1] * rb[0], ra[0] * rb[0] + ra[1] * rb[1]);
        // The segment begins and ends on these two sides, so touching them is expected.
        if (flat.sides[i] == fromSide || flat.sides[i] == toSide) continue;
        if (segmentsMeet(p, q, a, b, 0)) return false;
        // Two segments that do not cross are nearest at an end of one of them, so these four
        // distances suffice.
        const double gap = std::min({distanceToSegment(p, a, b), distanceToSegment(q, a, b), distanceToSegment(a, p, q),
                                     distanceToSegment(b, p, q)});
        if (gap <= margin) return false;
    }
    // Clear of every other side, the segment lies wholly inside or wholly outside.
    return winding > std::numbers::pi;
}

double volume(const TestCage& cage) {
    double sum = 0;
    // Each face adds the signed volume of the cone from the origin to it. A cube of side 2 around
    // the origin gives 6 * (1 * 4 / 3) = 8. The sum is independent of the origin only for a closed
    // cage.
    for (const TopoMeshFace face : cage.mesh().faces()) sum += dot(Vector(centreOf(face)), areaVector(face)) / 3;
    return sum;
}

double area(const TestCage& cage) {
    double sum = 0;
    // For a bent face this is the area of its projection along the area vector, which is less than
    // the area of the bent surface.
    for (const TopoMeshFace face : cage.mesh().faces()) sum += areaVector(face).length();
    return sum;
}

int twistedFaces(const TestCage& cage) {
    int count = 0;
    for (const TopoMeshFace face : cage.mesh().faces()) count += isTwisted(face);
    return count;
}

bool isClosed(const TestCage& cage) { return borderEdges(cage).empty(); }

std::vector<int> vertsAndFaces(const TestCage& cage) { return {cage.mesh().numVertices(), cage.mesh().numFaces()}; }

Point centreOf(TopoMeshFace face) {
    Vector sum(0, 0, 0);
    for (const TopoMeshEdge edge : face.edges()) sum += Vector(edge.vertex().point());
    return Point() + sum / face.numVertices();
}

Point centreOf(TopoMeshEdge edge) {
    return edge.vertex().point() + (edge.endVertex().point() - edge.vertex().point()) * 0.5;
}

TopoMeshVertex vertexAt(const TestCage& cage, const Point& point) {
    // The first match in mesh order is returned, so of several vertices at one point the later
    // ones are not found.
    for (const TopoMeshVertex vertex : cage.mesh().vertices())
        if (coincide(vertex.point(), point)) return vertex;
    return {};
}

TopoMeshEdge edgeAt(const TestCage& cage, const Point& point) {
    for (const TopoMeshEdge edge : cage.mesh().edges())
        if (coincide(centreOf(edge), point)) return edge;
    return {};
}

TopoMeshFace faceAt(const TestCage& cage, const Point& point) {
    for (const TopoMeshFace face : cage.mesh().faces())
        if (coincide(centreOf(face), point)) return face;
    return {};
}

std::vector<TopoMeshEdge> borderEdges(const TestCage& cage) {
    std::vector<TopoMeshEdge> edges;
    // An edge without a twin has a face on one side only, which makes it part of the border.
    for (const TopoMeshEdge edge : cage.mesh().edges())
        if (!edge.twin()) edges.push_back(edge);
    return edges;
}

}  // namespace fixtures
