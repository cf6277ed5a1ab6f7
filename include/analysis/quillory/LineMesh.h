#pragma once

#include <defn/NurbsLineMesh.h>
#include <plinth/containers.h>
#include <quillory/export.h>
#include <strata/LineStrips.h>

#include <deque>

namespace skVek {

/// Collects polylines into one batch.
class QUILLORY_EXPORT CreateLineStrips {
public:
    /// Adds a polyline of x, y, z triples. Anything but two or more whole points is ignored.
    void add(const sk::vector<float>& xyz);
    int getNumStrips() const { return static_cast<int>(mLengths.size()); }
    /// Hands over what was collected. The offsets of later strips go on from these.
    void getStrips(skGeom::LineStrips& out);

private:
    std::deque<skLinear::PointFlt> mPoints;
    std::deque<int> mLengths;
    std::deque<int> mOffsets;
    int mPointCount = 0;
};

/// Joins batches into one searchable line mesh: `count` each, `allocate`, `copy` each in the same order, `getMesh`.
/// Copies share the mesh under construction.
class QUILLORY_EXPORT ComputeNurbsLineMesh {
public:
    void count(const skGeom::LineStrips& strips);
    void allocate();
    /// A batch for which no room was counted takes its number but adds nothing.
    void copy(const skGeom::LineStrips& strips);
    /// Empty before `allocate`.
    sk::Reference<skVom::NurbsLineMesh> getMesh();

private:
    // Totals while counting, write positions after `allocate`.
    int mVertexCount = 0;
    int mSegmentCount = 0;
    int mStripCount = 0;
    int mBatchIndex = 0;
    sk::Reference<skGeom::CompactMesh> mMesh;
    skGeom::Array<int> mSegmentBatches;
};

}  // namespace skVek
