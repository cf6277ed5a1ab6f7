#pragma once

#include "CollarSamples.h"
#include "end_curves.h"

#include <bendry/WarpSequence.h>
#include <plinth/containers.h>
#include <strata/MeshIntersect.h>

namespace skVek::collar {

struct MeshSampleWarpParams {
    EndCurve startCurve;
    EndCurve endCurve;
    double width = 0;
    double circleTolerance = 0;
    bool closed = false;
    /// The fraction of the spine at which a closed band starts.
    double phase = 0;
};

/// Carries the unit square in z = 0, or for a closed band the unit cylinder about z, onto a mesh: along the spine by
/// arc length, and across it by the distance from the spine within a cross-section. It serves one thread.
class MeshSampleWarp : public skWarp::BaseWarp {
public:
    /// The mesh, its structures and the samples must outlive the warp.
    MeshSampleWarp(const skGeom::CompactMesh& mesh, const skGeom::Octree& octree, const skGeom::OctreeTris& triangles,
                   const CollarSamples& samples, const MeshSampleWarpParams& params);

    /// A point whose cross-section misses the mesh goes to the spine.
    void evaluate(skLinear::Point& point, int thread) const override;

    /// The images that did not miss, in the order of evaluation.
    const sk::list<skLinear::Point>& hits() const { return mHits; }

private:
    skLinear::Point2 bandParameters(const skLinear::Point& point) const;
    double endAngle(const EndCurve& curve, double u, double v) const;

    const CollarSamples& mSamples;
    MeshSampleWarpParams mParams;
    skGeom::MeshCircleIntersect mIntersector;
    mutable sk::list<skLinear::Point> mHits;
};

}  // namespace skVek::collar
