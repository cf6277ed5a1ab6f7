#pragma once

#include <plinth/Point.h>
#include <strata/export.h>

#include <compare>
#include <cstddef>
#include <functional>

namespace skGeom {

class TopoMeshEdge;
class TopoMeshFace;
struct TopoEdgeRecord;
struct TopoFaceRecord;

/// The records behind the handles. Only TopoMesh writes their links.
struct TopoVertexRecord {
    skLinear::Point point;
    TopoEdgeRecord* leaving = nullptr;
    TopoVertexRecord* before = nullptr;
    TopoVertexRecord* after = nullptr;
};

struct TopoEdgeRecord {
    TopoVertexRecord* origin = nullptr;
    TopoFaceRecord* face = nullptr;
    TopoEdgeRecord* next = nullptr;
    TopoEdgeRecord* prev = nullptr;
    TopoEdgeRecord* twin = nullptr;
    /// Chains all half-edges of one origin, so a vertex finds them even when they form several fans.
    TopoEdgeRecord* nextLeaving = nullptr;
};

struct TopoFaceRecord {
    TopoEdgeRecord* edge = nullptr;
    TopoFaceRecord* before = nullptr;
    TopoFaceRecord* after = nullptr;
};

/// A pointer-sized name of a mesh element, null by default, valid until the element or its mesh is deleted.
/// Only comparisons and the null tests may be applied to a null handle.
template <class Record>
class TopoMeshHandle {
public:
    TopoMeshHandle() = default;
    explicit TopoMeshHandle(Record* record) : mRecord(record) {}

    bool isNull() const { return mRecord == nullptr; }
    explicit operator bool() const { return mRecord != nullptr; }
    Record* record() const { return mRecord; }

    bool operator==(const TopoMeshHandle&) const = default;
    std::strong_ordering operator<=>(const TopoMeshHandle& other) const {
        return std::compare_three_way()(mRecord, other.mRecord);
    }

protected:
    Record* mRecord = nullptr;
};

/// The elements from `first` on, as a range; `Step` gives the one that follows, null after the last.
template <class Handle, Handle (Handle::*Step)() const>
class TopoMeshRange {
public:
    struct Iterator {
        Handle at;
        Handle operator*() const { return at; }
        void operator++() { at = (at.*Step)(); }
        bool operator==(const Iterator&) const = default;
    };

    explicit TopoMeshRange(Handle first) : mFirst(first) {}
    Iterator begin() const { return {mFirst}; }
    Iterator end() const { return {}; }

private:
    Handle mFirst;
};

class STRATA_EXPORT TopoMeshVertex : public TopoMeshHandle<TopoVertexRecord> {
public:
    using TopoMeshHandle::TopoMeshHandle;

    const skLinear::Point& point() const { return mRecord->point; }
    /// One of the half-edges that leave the vertex; null when no face uses it.
    inline TopoMeshEdge edge() const;
    /// All half-edges that leave the vertex, in no particular order.
    inline auto edges() const;
    /// The number of leaving half-edges, that is of faces: 1 at the corner of a sheet, 2 along its side.
    int valence() const;
    /// Whether a half-edge without a twin leaves or reaches the vertex.
    bool onBoundary() const;
    /// The vertex after this one in the mesh's order.
    TopoMeshVertex nextVertex() const { return TopoMeshVertex(mRecord->after); }
};

/// A half-edge: one directed side of one face. On the boundary it has no twin.
class STRATA_EXPORT TopoMeshEdge : public TopoMeshHandle<TopoEdgeRecord> {
public:
    using TopoMeshHandle::TopoMeshHandle;

    /// The vertex at which the half-edge starts.
    TopoMeshVertex vertex() const { return TopoMeshVertex(mRecord->origin); }
    TopoMeshVertex endVertex() const { return next().vertex(); }
    inline TopoMeshFace face() const;
    TopoMeshEdge next() const { return TopoMeshEdge(mRecord->next); }
    TopoMeshEdge prev() const { return TopoMeshEdge(mRecord->prev); }
    TopoMeshEdge twin() const { return TopoMeshEdge(mRecord->twin); }
    bool onBoundary() const { return mRecord->twin == nullptr; }
    skLinear::Point midpoint() const;

    /// As next(), but null where the loop returns to the face's first half-edge.
    TopoMeshEdge nextInFace() const { return mRecord->next == mRecord->face->edge ? TopoMeshEdge() : next(); }
    /// The following one of `vertex().edges()`.
    TopoMeshEdge nextAtVertex() const { return TopoMeshEdge(mRecord->nextLeaving); }
    /// The half-edge after this one in the mesh's order: face by face, each from its first half-edge.
    TopoMeshEdge nextEdge() const;
};

class STRATA_EXPORT TopoMeshFace : public TopoMeshHandle<TopoFaceRecord> {
public:
    using TopoMeshHandle::TopoMeshHandle;

    /// The first half-edge of the loop.
    TopoMeshEdge edge() const { return TopoMeshEdge(mRecord->edge); }
    /// The loop, from its first half-edge.
    auto edges() const { return TopoMeshRange<TopoMeshEdge, &TopoMeshEdge::nextInFace>(edge()); }
    int numVertices() const;
    bool isQuad() const { return numVertices() == 4; }
    /// The face after this one in the mesh's order.
    TopoMeshFace nextFace() const { return TopoMeshFace(mRecord->after); }
};

TopoMeshEdge TopoMeshVertex::edge() const { return TopoMeshEdge(mRecord->leaving); }
auto TopoMeshVertex::edges() const { return TopoMeshRange<TopoMeshEdge, &TopoMeshEdge::nextAtVertex>(edge()); }
TopoMeshFace TopoMeshEdge::face() const { return TopoMeshFace(mRecord->face); }

/// A vertex, a half-edge or a face. Asking for another kind than it holds gives a null handle.
class TopoMeshEntity {
public:
    TopoMeshEntity() = default;
    TopoMeshEntity(TopoMeshVertex vertex) : mVertex(vertex) {}
    TopoMeshEntity(TopoMeshEdge edge) : mEdge(edge) {}
    TopoMeshEntity(TopoMeshFace face) : mFace(face) {}

    TopoMeshVertex asVertex() const { return mVertex; }
    TopoMeshEdge asEdge() const { return mEdge; }
    TopoMeshFace asFace() const { return mFace; }

private:
    TopoMeshVertex mVertex;
    TopoMeshEdge mEdge;
    TopoMeshFace mFace;
};

/// Hashes any kind of handle, for the unordered containers.
struct TopoMeshHash {
    template <class Record>
    std::size_t operator()(const TopoMeshHandle<Record>& handle) const {
        return std::hash<Record*>()(handle.record());
    }
};

}  // namespace skGeom
