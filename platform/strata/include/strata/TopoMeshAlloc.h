#pragma once

#include <strata/TopoMeshHandles.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace skGeom {

/// The source of a mesh's records. It frees those still in use when it is destroyed.
class STRATA_EXPORT TopoMeshAlloc {
public:
    virtual ~TopoMeshAlloc() = default;

    virtual TopoVertexRecord* allocVertex() = 0;
    virtual TopoEdgeRecord* allocEdge() = 0;
    virtual TopoFaceRecord* allocFace() = 0;
    virtual void release(TopoVertexRecord* record) = 0;
    virtual void release(TopoEdgeRecord* record) = 0;
    virtual void release(TopoFaceRecord* record) = 0;
};

/// Records at fixed addresses, allocated in blocks. A released record stays readable and blank until it is reused,
/// so the handle of a deleted element reads as an element without links or payload.
template <class Record, std::size_t BlockBytes>
class TopoMeshPool {
public:
    Record* allocate() {
        if (!mReleased.empty()) {
            Record* record = mReleased.back();
            mReleased.pop_back();
            return record;
        }
        if (mUnused == 0) {
            mBlocks.push_back(std::make_unique<Record[]>(kPerBlock));
            mUnused = kPerBlock;
        }
        return &mBlocks.back()[kPerBlock - mUnused--];
    }

    void release(Record* record) {
        *record = Record();
        mReleased.push_back(record);
    }

private:
    static constexpr std::size_t kPerBlock = BlockBytes / sizeof(Record);

    std::vector<std::unique_ptr<Record[]>> mBlocks;
    std::vector<Record*> mReleased;
    std::size_t mUnused = 0;
};

/// Pools for record types that are, or derive from, the three topology records.
template <class Vertex, class Edge, class Face, std::size_t BlockBytes>
class TopoMeshAllocatorT final : public TopoMeshAlloc {
public:
    TopoVertexRecord* allocVertex() override { return mVertices.allocate(); }
    TopoEdgeRecord* allocEdge() override { return mEdges.allocate(); }
    TopoFaceRecord* allocFace() override { return mFaces.allocate(); }
    void release(TopoVertexRecord* record) override { mVertices.release(static_cast<Vertex*>(record)); }
    void release(TopoEdgeRecord* record) override { mEdges.release(static_cast<Edge*>(record)); }
    void release(TopoFaceRecord* record) override { mFaces.release(static_cast<Face*>(record)); }

private:
    TopoMeshPool<Vertex, BlockBytes> mVertices;
    TopoMeshPool<Edge, BlockBytes> mEdges;
    TopoMeshPool<Face, BlockBytes> mFaces;
};

}  // namespace skGeom
