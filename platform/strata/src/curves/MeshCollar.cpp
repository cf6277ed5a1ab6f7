/*
 * Turns a curve on a mesh, or a section of it, into points that carry a surface normal and a
 * sideways direction lying across the curve. Each getPoints lays the curve out as a polyline by
 * arc length, picks stations along it, evaluates a point and normal at each, and leaves the sides
 * to setSides, which needs the finished list. Sections are found by projecting their two end
 * coords onto the line, and may run over the seam of a closed one.
 */
#include <strata/CompactMesh.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshCollar.h>
#include <strata/TriangleIntersect.h>

#include <algorithm>

namespace skGeom {

using skLinear::Vector;

namespace {

using CollarPoints = std::vector<MeshCollar::CollarPoint>;

bool isClosed(const Polyline& line, double spacing) {
    return equivalent(line.vertices().front().point, line.vertices().back().point, spacing);
}

/// The distances from `from` to `to`, with those of the vertices between them. Beyond its length the line starts again.
std::vector<double> stations(const Polyline& line, double from, double to, double spacing) {
    // Negated so that a NaN distance gives no stations as well. Whatever passes gives at least
    // two, `from` and `to`.
    if (!(to - from > spacing)) return {};
    std::vector<double> lengths{from};
    for (const double lap : {0.0, line.domain().max})
        for (const Polyline::vertex& vertex : line.vertices()) {
            // The second lap serves sections that cross the seam. On a closed line of length 10
            // with vertices at 0, 4 and 10, going from 8 to 13 gives 8, 10, 13: the seam comes up
            // again as 10 + 0 and fails the spacing test.
            const double length = lap + vertex.parameter;
            if (length > lengths.back() + spacing && length < to - spacing) lengths.push_back(length);
        }
    lengths.push_back(to);
    return lengths;
}

void setSides(CollarPoints& points, bool closed) {
    if (points.empty()) return;
    const std::size_t last = points.size() - 1;
    // Done before the directions are taken, so that the last span ends exactly on the first point.
    if (closed) points[last] = points[0];
    const auto direction = [&](std::size_t i) { return (points[i + 1].point - points[i].point).normalized(); };
    for (std::size_t i = 0; i <= last; ++i) {
        Vector tangent;
        // On a closed line the first point takes the last span as its incoming one, and the last
        // point the first span as its outgoing one, so both get the same side. On an open line the
        // ends use their single span. Directions are unit vectors, so a long span counts no more
        // than a short one.
        if (i > 0 || closed) tangent += direction(i > 0 ? i - 1 : last - 1);
        if (i < last || closed) tangent += direction(i < last ? i : 0);
        points[i].side = cross(points[i].normal, tangent).normalized();
    }
}

}  // namespace

Vector MeshCollar::vertexNormal(int vertex) const {
    if (mMesh.getNormals()) return vectorAt(mMesh.getNormals(), vertex).normalized();
    Vector sum;
    for (const int triangle : mAdjacency.around(vertex)) {
        const Triangle corners = triangleAt(mMesh.getVertices(), mMesh.getTriangle(triangle));
        // The cross product is twice as long as the triangle's area, so larger triangles weigh
        // more in the sum.
        sum += cross(corners[1] - corners[0], corners[2] - corners[0]);
    }
    return sum.normalized();
}

Vector MeshCollar::normalAt(const MeshCoord& coord) const {
    Vector sum;
    for (int k = 0; k < 3; ++k)
        if (coord.weights[k] != 0) sum += vertexNormal(mMesh.getTriangle(coord.triangle)[k]) * coord.weights[k];
    return sum.normalized();
}

MeshCollar::CollarPoint MeshCollar::pointAtLength(const MeshCurve& curve, const Polyline& line, double length) const {
    // Stations past the seam are brought back by one lap: 13 on a line of length 10 is read at 3.
    // A length of exactly 10 stays at the end of the line.
    if (length > line.domain().max) length -= line.domain().max;
    const int span = line.findSpan(length);
    // The polyline has one vertex for each coord of the curve, so a span's number also finds the
    // coords at its two ends.
    const Vector normal =
        lerp(normalAt(curve.coords[span]), normalAt(curve.coords[span + 1]), line.fractionOfSpan(span, length));
    return {line.eval(length), normal.normalized(), {}};
}

void MeshCollar::getPoints(const Params& params, const MeshCurve& curve, CollarPoints& points) const {
    points.clear();
    const sk::Reference<Polyline> line = curve.asPolyline(mMesh);
    const double spacing = params.minSpacing * line->domain().max;
    for (const double length : stations(*line, 0, line->domain().max, spacing))
        points.push_back(pointAtLength(curve, *line, length));
    setSides(points, !points.empty() && isClosed(*line, spacing));
}

void MeshCollar::getPoints(const MeshCoord& first, const MeshCoord& last, const Params& params, const MeshCurve& curve,
                           CollarPoints& points) const {
    points.clear();
    const sk::Reference<Polyline> line = curve.asPolyline(mMesh);
    // asPolyline gives an empty line when a coord of the curve does not lie in the mesh, so this
    // test has to come before the domain is used and the ends are projected.
    if (line->getNumVertices() < 2 || !meshContains(mMesh, first) || !meshContains(mMesh, last)) return;
    const double spacing = params.minSpacing * line->domain().max;
    const PolylineProjectPt projector(*line);
    const double from = projector.project(first.evaluate(mMesh.getVertices(), mMesh.getTriangles()));
    double to = projector.project(last.evaluate(mMesh.getVertices(), mMesh.getTriangles()));
    // On a closed line of length 10, a section from 8 to 3 becomes 8 to 13. On an open line `to`
    // stays behind `from`, and stations returns nothing.
    if (to < from && isClosed(*line, spacing)) to += line->domain().max;
    for (const double length : stations(*line, from, to, spacing))
        points.push_back(pointAtLength(curve, *line, length));
    // A section counts as open even on a closed line, so that its last point is not overwritten by
    // its first.
    setSides(points, false);
}

void MeshCollar::getPoints(const MeshCoord& first, const MeshCoord& last, const Params& params, int boundary,
                           bool forward, CollarPoints& points) const {
    const MeshCurve loop = meshConvertLine(mMesh, mAdjacency, mBoundaries.loops(), boundary);
    // The section is always gathered along the loop's own direction, with the ends swapped for a
    // backward run. Only the order of the points is reversed afterwards; their sides stay those of
    // the loop's direction.
    getPoints(forward ? first : last, forward ? last : first, params, loop, points);
    if (!forward) std::reverse(points.begin(), points.end());
}

}  // namespace skGeom
