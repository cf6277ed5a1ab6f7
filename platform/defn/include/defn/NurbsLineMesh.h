#pragma once

#include <strata/Array.h>
#include <strata/CompactMesh.h>
#include <strata/Octree.h>

namespace skVom {

/// The sampled curves of NURBS objects as one mesh of lines, with the trees that search it.
class NurbsLineMesh : public sk::ReferenceCount {
public:
    /// `segmentBatches` tells for each line of the mesh which batch of curves it came from.
    NurbsLineMesh(sk::Reference<skGeom::CompactMesh> mesh, skGeom::Array<int> segmentBatches)
        : mMesh(std::move(mesh)), mSegmentBatches(std::move(segmentBatches)) {}

    const skGeom::CompactMesh& getMesh() const { return *mMesh; }
    const skGeom::Array<int>& getSegmentBatches() const { return mSegmentBatches; }

    void setOctree(std::unique_ptr<skGeom::Octree> octree, std::unique_ptr<skGeom::OctreeLines> lines) {
        mOctree = std::move(octree);
        mOctreeLines = std::move(lines);
    }
    /// Both are null before `setOctree`.
    const skGeom::Octree* getOctree() const { return mOctree.get(); }
    const skGeom::OctreeLines* getOctreeLines() const { return mOctreeLines.get(); }

private:
    sk::Reference<skGeom::CompactMesh> mMesh;
    skGeom::Array<int> mSegmentBatches;
    std::unique_ptr<skGeom::Octree> mOctree;
    std::unique_ptr<skGeom::OctreeLines> mOctreeLines;
};

}  // namespace skVom
