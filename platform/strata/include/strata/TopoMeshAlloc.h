#pragma once

#include <strata/TopoMeshHandles.h>

#include <cstddef>
#include <memory>
#include <span>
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

/// Raw memory for a pool's records.
class STRATA_EXPORT TopoMeshBlock {
public:
    /// A block of `bytes`, or a far larger one for a pool that already holds much.
    TopoMeshBlock(std::size_t bytes, std::size_t blocksHeld);

    template <class Record>
    std::span<Record> as() const {
        return {static_cast<Record*>(mMemory.get()), mBytes / sizeof(Record)};
    }

private:
    std::size_t mBytes;
    std::unique_ptr<void, void (*)(void*)> mMemory;
};

/// Records at fixed addresses, allocated in blocks. A released record stays readable and blank until it is reused,
/// so the handle of a deleted element reads as an element without links or payload.
template <class Record, std::size_t BlockBytes>
class TopoMeshPool {
public:
    TopoMeshPool() = default;
    TopoMeshPool(const TopoMeshPool&) = delete;
    TopoMeshPool& operator=(const TopoMeshPool&) = delete;
    ~TopoMeshPool() {
        for (const TopoMeshBlock& block : mBlocks) {
            const std::span<Record> records = block.as<Record>();
            std::destroy(records.begin(), records.end() - (&block == &mBlocks.back() ? mUnused.size() : 0));
        }
    }

    Record* allocate() {
        if (!mReleased.empty()) {
            Record* record = mReleased.back();
            mReleased.pop_back();
            return record;
        }
        if (mUnused.empty()) mUnused = mBlocks.emplace_back(BlockBytes, mBlocks.size()).template as<Record>();
        Record* record = std::construct_at(mUnused.data());
        mUnused = mUnused.subspan(1);
        return record;
    }

    void release(Record* record) {
        *record = Record();
        mReleased.push_back(record);
    }

private:
    std::vector<TopoMeshBlock> mBlocks;
    std::vector<Record*> mReleased;
    /// The end of the last block, where nothing has been constructed yet.
    std::span<Record> mUnused;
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
