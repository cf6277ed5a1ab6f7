/*
 * Converts between coords on a mesh, polylines in space and parameters along them. A boundary loop
 * becomes a closed curve of coords, a curve becomes a polyline measured by arc length, and a point
 * projects to the parameter of the nearest place on such a line. Coords are checked against the
 * mesh before they are evaluated.
 */
#include <plinth/Plane.h>
#include <strata/CompactMesh.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshCurve.h>

#include <algorithm>

namespace skGeom {

using skLinear::Point;

bool meshContains(const CompactMesh& mesh, const MeshCoord& coord) {
    // The sum cannot be finite if one of the weights is infinite or NaN, so one test covers all
    // three.
    return coord.valid() && coord.triangle < mesh.getNumTriangles() &&
           std::isfinite(coord.weights[0] + coord.weights[1] + coord.weights[2]);
}

sk::Reference<Polyline> MeshCurve::asPolyline(const CompactMesh& mesh) const {
    sk::Reference<Polyline> line(new Polyline);
    std::vector<Point> points;
    for (const MeshCoord& coord : coords) {
        // One bad coord gives an empty line, never a shortened one whose spans would no longer
        // match the coords.
        if (!meshContains(mesh, coord)) return line;
        points.push_back(coord.evaluate(mesh.getVertices(), mesh.getTriangles()));
    }
    line->initializeArcLength(static_cast<int>(points.size()), points.data());
    return line;
}

MeshCurve meshConvertLine(const CompactMesh& mesh, const MeshAdjTris& adjacency, const IndexLists& loops, int index) {
    if (index < 0 || index >= loops.size() || loops[index].empty()) return {};
    MeshCurve curve;
    for (const int vertex : loops[index]) {
        if (adjacency.around(vertex).empty()) return {};
        MeshCoord coord(adjacency.around(vertex).front(), 0, 0, 0);
        const int* corners = mesh.getTriangle(coord.triangle);
        // The search covers two corners only: when neither matches, it returns the position of the
        // third. For corners 7, 9, 4 and vertex 4 the index is 2.
        coord.weights[std::find(corners, corners + 2, vertex) - corners] = 1;
        curve.coords.push_back(coord);
    }
    // The first coord is repeated to close the curve, so a loop of 4 vertices gives 5 coords.
    curve.coords.push_back(curve.coords.front());
    return curve;
}

double PolylineProjectPt::project(const Point& point) const {
    double parameter = mLine.domain().min;
    double least = skLinear::rangeLimit;
    for (int i = 0; i + 1 < mLine.getNumVertices(); ++i) {
        const Polyline::vertex& from = mLine.getVertex(i);
        const Polyline::vertex& to = mLine.getVertex(i + 1);
        const skLinear::ParamLine segment(from.point, to.point - from.point);
        const double t = std::clamp(projectParam(point, segment), 0.0, 1.0);
        const double gap = distance2(point, segment(t));
        // Of equally near places the earliest wins, so the seam of a closed line projects to its
        // start. A NaN gap is passed over.
        if (!(gap < least)) continue;
        least = gap;
        parameter = std::lerp(from.parameter, to.parameter, t);
    }
    return parameter;
}

}  // namespace skGeom
