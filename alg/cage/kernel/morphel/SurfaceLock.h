#pragma once

#include <morphels/elements.h>

#include <initializer_list>
#include <vector>

#include "morphel/Geometry.h"
#include "morphel/Handles.h"
#include "morphel/SortedRefView.h"
#include "morphel/TopoTopoMap.h"

namespace morphel {

struct LockedTopoTopoMap;

/// A surface held for reading. No query throws: an empty lock, a missing element or a reference on another chain
/// gives false, 0, none, a zero point or an empty list.
class SurfaceLock {
public:
    /// Visits the existing elements of one kind in ascending order.
    template <TopoType kType>
    struct ElementIterator {
        const SurfaceLock* lock;
        TypedIndex<kType> index;

        TypedIndex<kType> operator*() const { return index; }
        ElemRef<kType> ref() const { return {lock->chain, index}; }
        ElementIterator& operator++() {
            ++index.value;
            return skipToExisting();
        }
        ElementIterator& skipToExisting() {
            const std::uint32_t end = lock->endIndex(kType);
            while (index < end && !lock->exists(index)) ++index.value;
            return *this;
        }
        bool operator==(const ElementIterator& other) const { return index == other.index; }
    };
    using FaceIterator = ElementIterator<TopoType::Face>;
    using VertIterator = ElementIterator<TopoType::Vert>;

    SurfaceLock() = default;
    explicit SurfaceLock(const Surface& s) { lock(s); }
    /// Locks the other's locked chain anew, for reading.
    SurfaceLock(const SurfaceLock& other);
    SurfaceLock(SurfaceLock&& other) noexcept { *this = std::move(other); }
    SurfaceLock& operator=(SurfaceLock&& other) noexcept;

    /// Leaves the lock empty when `s` does not exist.
    void lock(const Surface& s);
    void reset() { *this = SurfaceLock(); }
    bool isLocked() const { return surface != nullptr; }
    /// Throws `Outcome::kSurfaceGone` when nothing is locked.
    void requireLocked() const;
    /// Throws as `requireLocked`, then `kWrongType` or `kMissingElement` for the first faulty reference of the run.
    void checkChainRun(ChainRun run, std::initializer_list<TopoType> allowed) const;

    bool exists(TopoIndex element) const;
    /// Whether the reference is on this chain and exists.
    template <TopoType kType>
    bool has(const ElemRef<kType>& ref) const {
        return ref.chain == chain && exists(ref.index);
    }
    bool has(const ChainIndexRef& ref) const { return ref.chain == chain && exists(ref.element); }
    bool hasFace(const FaceRef& ref) const { return has(ref); }
    bool hasLink(const LinkRef& ref) const { return has(ref); }
    bool hasVert(const VertRef& ref) const { return has(ref); }
    bool hasGrip(const GripRef& ref) const { return has(ref); }
    bool hasEdge(const EdgeRef& ref) const { return has(ref); }

    std::uint32_t endIndex(TopoType type) const;
    FaceIndex facesEndIndex() const { return FaceIndex(endIndex(TopoType::Face)); }
    LinkIndex linksEndIndex() const { return LinkIndex(endIndex(TopoType::Link)); }
    VertIndex vertsEndIndex() const { return VertIndex(endIndex(TopoType::Vert)); }
    std::uint32_t faceCount() const;
    std::uint32_t vertCount() const;
    std::uint32_t creasedVertCount() const;
    std::uint32_t reflectionCount() const;
    bool isManifold() const;

    FaceIterator facesBegin() const { return FaceIterator{this, FaceIndex(0)}.skipToExisting(); }
    FaceIterator facesEnd() const { return {this, facesEndIndex()}; }
    VertIterator vertsBegin() const { return VertIterator{this, VertIndex(0)}.skipToExisting(); }
    VertIterator vertsEnd() const { return {this, vertsEndIndex()}; }
    std::vector<VertRef> allVertRefs() const;
    TopoTopoMap borderVerts() const;
    TopoTopoMap creasedVerts() const;

    bool isCreased(const VertRef& ref) const;
    bool isOnBorder(const LinkRef& ref) const;
    std::int32_t valence(const VertRef& ref) const;
    std::int32_t functionalValence(const VertRef& ref) const;
    HPoint vertPoint(const VertRef& ref) const;
    HPoint vertPointAt(VertIndex index) const;
    /// The vertex that the link leaves, on the locked chain.
    VertRef vert(const LinkRef& ref) const;
    VertRef gripVert(GripIndex grip) const;
    /// The kernel edge behind a cage's edge id, which is a link index.
    EdgeIndex edgeOfLink(std::uint32_t link) const;

    /// Of an edge, a face or a vertex.
    LockedTopoTopoMap links(const ChainIndexRef& ref) const;
    /// Of an edge or a face.
    LockedTopoTopoMap verts(const ChainIndexRef& ref) const;
    LockedTopoTopoMap edgeLinks(const EdgeRef& ref) const;

    /// The surface that the caller asked for.
    Surface chain;
    /// The surface that is held; in an edit, the instance being edited.
    Surface lockedChain;
    const morphels_Surface* surface = nullptr;

protected:
    void acquire(Surface s, bool write);

    UniqueHandle<morphels_ChainLock, morphels_destroyChainLock> lock_;
};

/// The indices in `list`, and a lock on the surface that they were read from. Iterating gives references.
struct LockedTopoTopoMap {
    struct iterator {
        const LockedTopoTopoMap* map;
        const std::uint32_t* entry;

        ChainIndexRef operator*() const { return {map->lock.chain, {*entry, map->type}}; }
        iterator& operator++() {
            ++entry;
            return *this;
        }
        bool operator==(const iterator&) const = default;
    };

    TopoTopoMap list;
    SurfaceLock lock;
    TopoType type = TopoType::None;

    static LockedTopoTopoMap vertEdges(const SurfaceLock& lock, VertIndex vert);

    void release() { *this = {}; }
    iterator begin() const { return {this, list.begin()}; }
    iterator end() const { return {this, list.end()}; }
};

}  // namespace morphel
