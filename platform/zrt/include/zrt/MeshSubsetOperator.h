#pragma once

#include <zrt/types.h>

namespace skGeom {
class CompactMesh;
class MeshCache;
}  // namespace skGeom

namespace skZRT {

/// Finds the connected region of a mesh that faces the way a seed triangle does. The mesh is only read.
class ZRT_EXPORT MeshSubsetOperator {
public:
    /// Both must live until the last run.
    void setReferenceMesh(const skGeom::CompactMesh& mesh, skGeom::MeshCache& cache) {
        mMesh = &mesh;
        mCache = &cache;
    }
    /// The region is added to the mesh's selected triangles.
    void setMergeMode(bool merge) { mMerge = merge; }
    /// The region is taken from the mesh's selected triangles. This holds over merging.
    void setSubtractMode(bool subtract) { mSubtract = subtract; }
    /// The seed is the triangle nearest to `point`. The region grows over edges to the triangles whose normals are
    /// within `seedAngle` of the seed's and within `stepAngle` of their neighbour's, both in radians.
    void setRefNormalSelection(const skLinear::Point& point, double seedAngle, double stepAngle) {
        mSeed = point;
        mSeedAngle = seedAngle;
        mStepAngle = stepAngle;
    }

    /// False when there is no seed; the region is then empty.
    bool run();
    /// Replaces the list by the whole new selection, in ascending order.
    void getResultFaceList(sk::vector<int>& triangles) const { triangles = mResult; }

private:
    const skGeom::CompactMesh* mMesh = nullptr;
    skGeom::MeshCache* mCache = nullptr;
    bool mMerge = false, mSubtract = false;
    skLinear::Point mSeed;
    double mSeedAngle = 0, mStepAngle = 0;
    sk::vector<int> mResult;
};

}  // namespace skZRT
