/*
 * Finds for each point its place (u, v) in the band, then cuts the mesh with a circle about the
 * spine point at u whose radius is v times the width. The circle lies in a cross-section that
 * turns gradually from the angle of the start curve to that of the end curve. Hits go into a
 * mutable list without a lock.
 */
#include "MeshSampleWarp.h"

#include <algorithm>

namespace skVek::collar {

using skLinear::Plane;
using skLinear::Point;

MeshSampleWarp::MeshSampleWarp(const skGeom::CompactMesh& mesh, const skGeom::Octree& octree,
                               const skGeom::OctreeTris& triangles, const CollarSamples& samples,
                               const MeshSampleWarpParams& params)
    : mSamples(samples), mParams(params), mIntersector(mesh, octree, triangles, params.circleTolerance) {}

skLinear::Point2 MeshSampleWarp::bandParameters(const Point& point) const {
    if (!mParams.closed) return {point[0], point[1]};
    const double turn = (std::atan2(point[1], point[0]) + std::numbers::pi) * 0.5 / std::numbers::pi;
    // A turn of 0.9 with a phase of 0.3 gives 1.2, which wraps to 0.2.
    const double u = std::clamp(turn, 0.0, 1.0) + mParams.phase;
    return {u > 1 ? u - 1 : u, point[2]};
}

/// How far the cross-section at the end `u` must turn about the normal to meet the end curve.
double MeshSampleWarp::endAngle(const EndCurve& curve, double u, double v) const {
    if (!curve) return 0;
    const CollarSample frame = mSamples.frameAt(u);
    return unitCircleRotation(curve->eval(v * mParams.width) - frame.point, frame.side, frame.across(), false);
}

void MeshSampleWarp::evaluate(Point& point, int) const {
    const skLinear::Point2 uv = bandParameters(point);
    const double u = uv[0];
    const double v = uv[1];
    const CollarSample frame = mSamples.frameAt(u);
    point = frame.point;
    const double radius = v * mParams.width;
    // A circle of no radius is the spine point itself, which counts as a hit.
    if (std::abs(radius) < skLinear::epsilonTol) {
        mHits.push_back(point);
        return;
    }

    const double turn = (1 - u) * endAngle(mParams.startCurve, 0, v) + u * endAngle(mParams.endCurve, 1, v);
    const Plane section(frame.point, frame.across() * std::cos(turn) - frame.side * std::sin(turn));
    std::vector<Point> meetings;
    mIntersector(section, radius, meetings);
    // The circle can also meet the mesh behind the spine, so only meetings on the band's side
    // count.
    const auto last = std::find_if(meetings.rbegin(), meetings.rend(), [&](const Point& meeting) {
        return isAbove(meeting, Plane(frame.point, frame.side));
    });
    if (last == meetings.rend()) return;
    point = *last;
    mHits.push_back(point);
}

}  // namespace skVek::collar
