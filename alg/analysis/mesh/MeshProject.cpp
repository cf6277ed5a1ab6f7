/*
 * Projects a polyline onto a triangle mesh, either along one fixed direction or along normals
 * taken from the mesh. Both ways turn each piece of the polyline into a cutting shape, an endless
 * strip or a ribbon of two triangles, and look up nearby mesh triangles through a tree of
 * vertices. The segments where shape and mesh meet are collected in a trace, which at the end is
 * chained into the caller's splines and locations. Missing input makes either function return
 * before it touches those results.
 */
#include <quillory/MeshProject.h>

#include "analysis_report.h"

#include <defn/triangle_cuts.h>
#include <quillory/MergeSegments.h>
#include <quillory/MeshTriangles.h>
#include <strata/MeshOps.h>
#include <strata/MeshQueries.h>
#include <strata/TriangleIntersect.h>

#include <optional>

namespace skVek {

using namespace skLinear;
using namespace skGeom;
using analysis::kDebugChannel;

namespace {

/// Finds triangles through a tree of their vertices.
class TriangleFinder {
public:
    TriangleFinder(const CompactMesh& mesh, const MeshAdjTris& adjacency, const PointTree& vertices, double margin)
        : mAdjacency(adjacency),
          mVertices(vertices),
          mMargin(static_cast<float>(margin)),
          mSeen(mesh.getNumTriangles()) {}

    /// Each triangle, once, that has a vertex in a cell within the margin of `box`.
    const std::vector<int>& around(BoundingBox box) {
        // Resets just the marks of the last search, so the cost depends on what was found and not
        // on the size of the mesh. The list returned is reused, so it holds until the next call.
        for (const int triangle : mFound) mSeen.reset(triangle);
        mFound.clear();
        box.grow(mMargin);
        for (PointTreeIntersectIt cell(mVertices, box); cell.valid(); cell.next())
            for (const int vertex : cell.points())
                for (const int triangle : mAdjacency.around(vertex))
                    if (mSeen.mark(triangle)) mFound.push_back(triangle);
        return mFound;
    }

private:
    const MeshAdjTris& mAdjacency;
    const PointTree& mVertices;
    float mMargin;
    BitVector mSeen;
    std::vector<int> mFound;
};

/// Segments on a mesh; their ids index the locations of their ends.
class Trace {
public:
    explicit Trace(const CompactMesh& mesh) : mMesh(mesh) {}

    int numSegments() const { return static_cast<int>(mSegments.size()); }

    void add(int triangle, const Point& a, const Point& b) {
        // A sliver that single precision cannot resolve would be passed over and end up as a curve of its own.
        if (distance(a, b) <= 2 * std::numeric_limits<float>::epsilon() * Vector(a).length()) return;
        // Taken before the two locations are appended, so segment k owns locations 2k and 2k + 1.
        // The two containers must grow together.
        const int id = static_cast<int>(mLocations.size());
        mSegments.emplace_back(a, b).setIds(id, id + 1);
        for (const Point& end : {a, b})
            mLocations.emplace_back().setFromPoint(triangle, mMesh.getVertices(), mMesh.getTriangles(), end);
    }

    template <class Data>
    void chainInto(Data& data) const {
        const MeshMergeSegments merge(mMesh);
        merge(data.splines, data.locations, mSegments, mLocations, data.tolerance);
    }

private:
    const CompactMesh& mMesh;
    std::deque<Segment> mSegments;
    std::deque<MeshCoord> mLocations;
};

/// The endless strip that one piece of the polyline sweeps along the direction.
class Strip {
public:
    // Each member is built from the one before, so the order in which they are declared matters.
    // Both caps face into the strip: with p at the origin, q on +x and the direction +z, the start
    // cap faces +x and the end cap -x. A point above both is therefore between them.
    Strip(const Point& p, const Point& q, const Normal& direction)
        : mPlane(p, cross(q - p, direction)),
          mStartCap(p, cross(direction, mPlane.normal)),
          mEndCap(q, -mStartCap.normal) {}

    /// False for a piece that runs along the direction.
    bool hasWidth() const { return mPlane.normal.isValid(); }

    void cut(const CompactMesh& mesh, int triangle, double tolerance, Trace& trace) {
        const double plane[] = {mPlane.normal[0], mPlane.normal[1], mPlane.normal[2], mPlane.calculateD()};
        mCuts.clear();
        if (meshTriPlaneIntersect(mesh.getVertices(), mesh.getTriangle(triangle), plane, tolerance, mCuts) != 1) return;
        const ParamLine line(Point(mCuts[0].start), Point(mCuts[0].end) - Point(mCuts[0].start));
        if (const Range1d kept = betweenCaps(line); kept.size() >= epsilonTol)
            trace.add(triangle, line(kept.min), line(kept.max));
    }

private:
    // Gives the part of the cut, as parameters from 0 to 1, that lies between the caps. Crossings
    // at -0.4 and 0.6 keep 0 to 0.6, while crossings at 1.2 and 3 both clamp to 1 and leave a
    // length of zero, which the caller drops. A cut that does not cross the caps is kept whole or
    // not at all, as its two ends decide.
    Range1d betweenCaps(const ParamLine& line) const {
        Point atStart;
        Point atEnd;
        if (!intersect(Line(line), mStartCap, atStart) || !intersect(Line(line), mEndCap, atEnd)) {
            const auto inside = [this](const Point& p) { return isAbove(p, mStartCap) && isAbove(p, mEndCap); };
            return {0.0, inside(line(0)) && inside(line(1)) ? 1.0 : 0.0};
        }
        Range1d kept;
        for (const Point& crossing : {atStart, atEnd}) kept.extend(std::clamp(projectParam(crossing, line), 0.0, 1.0));
        return kept;
    }

    Plane mPlane;
    Plane mStartCap;
    Plane mEndCap;
    std::deque<Segment> mCuts;
};

// The direction becomes the z axis of the frame, so dropping z after this transform flattens
// points along the direction.
AffineMatrix worldToFrame(const Normal& direction) {
    const Vector u = direction.orthogonalVector();
    return AffineMatrix().setFrame(Point::origin, Normal(cross(u, direction)), Normal(u), direction).inverse();
}

/// The line along which a point goes onto the mesh; none without triangles.
std::optional<Line> projectionLine(const MeshProjectNormalData& data, const Point& point) {
    const CompactMesh& mesh = *data.mesh;
    MeshCoord coord;
    meshClosestPoint(mesh, *data.octree, *data.adjacency, point, rangeLimit, &coord);
    if (!coord.valid()) return std::nullopt;
    const Point foot = coord.evaluate(mesh.getVertices(), mesh.getTriangles());
    const int* corners = mesh.getTriangle(coord.triangle);
    // The normal of the triangle's first corner stands in for the whole triangle. The triangle's
    // own normal takes over if the mesh has no normals or this one has no direction.
    Normal normal = mesh.getNormals() ? vectorAt(mesh.getNormals(), corners[0]) : Vector::zero;
    if (!normal.isValid()) normal = meshTriNormal(mesh.getVertices(), corners);
    if (equivalent(point, foot)) return Line(foot, normal);
    const Normal offset = point - foot;
    // If the way to the foot runs within about 26 degrees of the normal (cosine 0.9), the line
    // follows it. Otherwise, as for a point out beyond the mesh border, the nearest point lies off
    // to the side, so the line passes through the point itself along the normal.
    return std::abs(dot(offset, normal)) > 0.9 ? Line(foot, offset) : Line(point, normal);
}

void cutWithTriangle(const CompactMesh& mesh, const Triangle& blade, TriangleFinder& finder, Trace& trace) {
    BoundingBox box;
    for (const Point& corner : blade) box.extend(PointFlt(corner));
    for (const int triangle : finder.around(box)) {
        const Triangle corners = triangleAt(mesh.getVertices(), mesh.getTriangle(triangle));
        Point a;
        Point b;
        if (qjParloTri2TriIntsct(a.data(), b.data(), blade[0].data(), blade[1].data(), blade[2].data(),
                                 corners[0].data(), corners[1].data(), corners[2].data()) == 2)
            trace.add(triangle, a, b);
    }
}

/// The ribbon between two lines is as tall as it is long.
void cutWithRibbon(const CompactMesh& mesh, const Line& from, const Line& to, TriangleFinder& finder, Trace& trace) {
    const double halfHeight = distance(from.origin, to.origin) / 2;
    // Repeated points span no ribbon, and the triangles built from them would have no area.
    if (halfHeight < epsilonTol) return;
    const Vector u = from.direction * halfHeight;
    // The second direction is turned to the same side as the first; opposed directions would make
    // the ribbon cross over itself. The two triangles share the diagonal from `from.origin - u` to
    // `to.origin + v`, which leaves no gap between them.
    const Vector v = to.direction * (dot(to.direction, u) < 0 ? -halfHeight : halfHeight);
    cutWithTriangle(mesh, {from.origin - u, to.origin + v, from.origin + u}, finder, trace);
    cutWithTriangle(mesh, {from.origin - u, to.origin - v, to.origin + v}, finder, trace);
}

}  // namespace

void meshProjectCurve(MeshProjectCurveData& data) {
    if (!data.points || !data.mesh || !data.adjacency || !data.direction.isValid()) return;
    const CompactMesh& mesh = *data.mesh;
    const AffineMatrix toFrame = worldToFrame(data.direction);
    const std::vector<float> projected = meshOrthoProj(mesh, toFrame);
    BoundingBox bounds = meshBoundingBox(mesh);
    bounds.transform(toFrame);
    skOS::StopWatch watch;
    const Quadtree quadtree(mesh.getNumVertices(), projected.data(), bounds);
    rptDebug(kDebugChannel, "Quadtree with %d nodes: %f\n", quadtree.numNodes(), quadtree.meanCellSize());
    rptDebug(kDebugChannel, "Quadtree depth(%d): %f s\n", quadtree.depth(), watch.clear());

    const auto flattened = [&](const Point& point) { return project(point * toFrame, Plane()); };
    // Half the longest flattened edge is margin enough in two dimensions. If all three corners
    // were further than that from a point in x or in y, the triangle could not contain the point,
    // so a triangle that reaches into the box has a corner inside the grown one.
    TriangleFinder finder(mesh, *data.adjacency, quadtree, 0.5 * meshLongestEdge2D(mesh, projected.data()));
    Trace trace(mesh);
    watch.start();
    for (int i = 1; i < data.pointCount; ++i) {
        const Point p = pointAt(data.points, i - 1);
        const Point q = pointAt(data.points, i);
        if (Strip strip(p, q, data.direction); strip.hasWidth())
            for (const int triangle : finder.around(BoundingBox(flattened(p), flattened(q))))
                strip.cut(mesh, triangle, data.tolerance / 10, trace);
    }
    rptDebug(kDebugChannel, "meshProject: segments(%d): %f s\n", trace.numSegments(), watch.clear());
    trace.chainInto(data);
}

void meshProjectNormal(MeshProjectNormalData& data) {
    if (!data.points || !data.mesh || !data.adjacency || !data.octree) return;
    rptDebug(kDebugChannel, "meshProjectNormal: %d points.\n", data.pointCount);
    skOS::StopWatch watch;
    const CompactMesh& mesh = *data.mesh;
    // In space the margin has to be larger. A point of a triangle can be up to the longest edge
    // divided by the square root of 3 from its nearest corner, which this margin exceeds.
    TriangleFinder finder(mesh, *data.adjacency, *data.octree, meshLongestEdge(mesh) / std::numbers::sqrt2);
    Trace trace(mesh);
    std::optional<Line> previous;
    for (int i = 0; i < data.pointCount; ++i) {
        const std::optional<Line> line = projectionLine(data, pointAt(data.points, i));
        if (previous && line) cutWithRibbon(mesh, *previous, *line, finder, trace);
        // Also stored if there is no line, so that a ribbon joins neighbouring points and does not
        // bridge a gap.
        previous = line;
    }
    trace.chainInto(data);
    rptDebug(kDebugChannel, "meshProjectNormal: %g s\n", watch.clear());
}

}  // namespace skVek
