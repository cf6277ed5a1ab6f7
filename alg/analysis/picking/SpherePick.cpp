/*
 * Picks objects by the distance from a centre to their nearest point. Each evaluator searches in
 * the object's space, and evalPoint moves the point back, measures it and records it if it is
 * within the radius. Hits gather unsorted and are put in order when they are read.
 */
#include <quillory/Pick.h>

#include <nk/face_queries.h>
#include <nk/queries.h>
#include <strata/CompactMesh.h>
#include <strata/MeshQueries.h>

namespace skVek {

using namespace skLinear;

bool SpherePick::evalCurve(nk_spline* spline) {
    double t = 0;
    Point nearest;
    return skNK::closestPoint(spline, mCentre * mInverse, t) == 0 && skNK::evaluate(spline, t, nearest) == 0 &&
           evalPoint(nearest);
}

bool SpherePick::evalSurface(nk_surface* surface, nk_face* face) {
    const Point centre = mCentre * mInverse;
    Point2 uv;
    Point nearest;
    // With a face the search keeps to its trimmed region, without one it covers the whole surface.
    // Either way the result is a uv that the surface evaluates.
    const int failure =
        face ? skNK::closestPoint(face, centre, uv, nullptr, nullptr) : skNK::closestPoint(surface, centre, uv);
    return failure == 0 && skNK::evaluate(surface, uv[0], uv[1], nearest) == 0 && evalPoint(nearest);
}

bool SpherePick::evalMesh(const skGeom::CompactMesh& mesh, const skGeom::Octree& octree,
                          const skGeom::MeshAdjTris& adjacency) {
    skGeom::MeshCoord coord;
    skGeom::meshClosestPoint(mesh, octree, adjacency, mCentre * mInverse, &coord);
    return coord.valid() && evalPoint(coord.evaluate(mesh.getVertices(), mesh.getTriangles()));
}

bool SpherePick::evalPoint(const Point& inObject) {
    const Point point = inObject * mTransform;
    const double away = distance(mCentre, point);
    // A radius of zero or less sets no limit. A point exactly at the radius is outside.
    if (mRadius > 0 && !(away < mRadius)) return false;
    mHits.push_back({mItem, point, away});
    mSorted = false;
    return true;
}

const std::list<SpherePick::HitRecord>& SpherePick::getHits() const {
    // Sorting waits until the hits are read, so this const call may reorder the list. Equal
    // distances go by item.
    if (!mSorted)
        mHits.sort([](const HitRecord& a, const HitRecord& b) {
            return a.distance != b.distance ? a.distance < b.distance : std::less<>()(a.item, b.item);
        });
    mSorted = true;
    return mHits;
}

}  // namespace skVek
