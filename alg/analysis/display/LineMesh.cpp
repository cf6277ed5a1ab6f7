/*
 * Collects polylines as strips and packs batches of strips into one line mesh. The packing takes
 * two passes over the same batches: count() for each, allocate() once, then copy() for each and
 * finally getMesh(). The counters hold totals in the first pass and write positions in the second.
 */
#include <quillory/LineMesh.h>

#include <strata/MeshOps.h>

#include <numeric>

namespace skVek {

using namespace skGeom;

namespace {

int segmentsOf(const LineStrips& strips) {
    int count = 0;
    // An empty strip would otherwise count as -1 segments.
    for (const int length : strips.lengths) count += std::max(length - 1, 0);
    return count;
}

template <class T>
void handOver(std::deque<T>& collected, Array<T>& out) {
    out.assign(collected.begin(), collected.end());
    collected.clear();
}

}  // namespace

void CreateLineStrips::add(const sk::vector<float>& xyz) {
    const int count = static_cast<int>(xyz.size() / 3);
    // Incomplete triples and single points are dropped, as a strip needs a segment.
    if (xyz.size() % 3 != 0 || count < 2) return;
    mLengths.push_back(count);
    mOffsets.push_back(mPointCount);
    mPointCount += count;
    for (std::size_t i = 0; i < xyz.size(); i += 3) mPoints.emplace_back(&xyz[i]);
}

void CreateLineStrips::getStrips(LineStrips& out) {
    handOver(mLengths, out.lengths);
    handOver(mOffsets, out.offsets);
    handOver(mPoints, out.points);
}

void ComputeNurbsLineMesh::count(const LineStrips& strips) {
    mVertexCount += static_cast<int>(strips.points.size());
    mStripCount += static_cast<int>(strips.lengths.size());
    mSegmentCount += segmentsOf(strips);
}

void ComputeNurbsLineMesh::allocate() {
    mMesh = new CompactMesh(mVertexCount);
    mMesh->resizeLineStripArrays(mVertexCount, mStripCount);
    // Strips share no vertices, so their points are numbered straight through.
    std::iota(mMesh->getLineStripPoints(), mMesh->getLineStripPoints() + mVertexCount, 0);
    mSegmentBatches.resize(mSegmentCount);
    mVertexCount = mSegmentCount = mStripCount = 0;
}

void ComputeNurbsLineMesh::copy(const LineStrips& strips) {
    // The number is used up even if the batch is refused below, so later batches keep theirs.
    const int batch = mBatchIndex++;
    const int segments = segmentsOf(strips);
    // A batch that does not fit is refused whole, before anything is written.
    if (!mMesh || mVertexCount + std::ssize(strips.points) > mMesh->getNumVertices() ||
        mStripCount + std::ssize(strips.lengths) > mMesh->getNumLineStrips() ||
        mSegmentCount + segments > std::ssize(mSegmentBatches))
        return;
    for (std::size_t i = 0; i < strips.points.size(); ++i)
        strips.points[i].copyTo(mMesh->getVertices() + 3 * (mVertexCount + i));
    std::copy(strips.lengths.begin(), strips.lengths.end(), mMesh->getLineStripLengths() + mStripCount);
    // If batch 0 has 3 segments and batch 1 has 2, the list reads 0, 0, 0, 1, 1.
    std::fill_n(mSegmentBatches.begin() + mSegmentCount, segments, batch);
    count(strips);
}

sk::Reference<skVom::NurbsLineMesh> ComputeNurbsLineMesh::getMesh() {
    if (!mMesh) return {};
    mMesh->fullyPopulateLineArray();
    auto octree =
        std::make_unique<Octree>(mMesh->getNumVertices(), mMesh->getVertices(), meshBoundingBox(*mMesh), true, 16);
    auto lines = std::make_unique<OctreeLines>();
    meshOctreeLines(*mMesh, *octree, *lines);
    sk::Reference<skVom::NurbsLineMesh> lineMesh(new skVom::NurbsLineMesh(mMesh, mSegmentBatches));
    lineMesh->setOctree(std::move(octree), std::move(lines));
    return lineMesh;
}

}  // namespace skVek
