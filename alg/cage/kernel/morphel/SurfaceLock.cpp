/*
 * Holds a kernel lock on a surface and answers questions about its elements through the pointer
 * that the lock yields. Locking passes through one routine, which sets that pointer and both
 * chains together. Queries match references against the requested chain but read from the held
 * one; the two differ once an edit works on a new instance. Lists of neighbours carry a lock of
 * their own.
 */
#include "morphel/SurfaceLock.h"

#include <morphels/queries.h>

#include <algorithm>

namespace morphel {

SurfaceLock::SurfaceLock(const SurfaceLock& other) {
    lock(other.lockedChain);
    // `lock` has just set `chain` to the held chain, so the requested one is restored. Copying an
    // edit of A through instance B reads B but still accepts references on A.
    chain = other.chain;
}

SurfaceLock& SurfaceLock::operator=(SurfaceLock&& other) noexcept {
    lock_ = std::move(other.lock_);
    chain = std::move(other.chain);
    lockedChain = std::move(other.lockedChain);
    // The pointer is only good while the lock is held, so the source must lose it along with the
    // lock and report itself unlocked.
    surface = std::exchange(other.surface, nullptr);
    return *this;
}

void SurfaceLock::lock(const Surface& s) {
    // Drops any earlier lock, so that a missing surface never leaves the previous one answering
    // queries.
    if (!s.exists()) return reset();
    acquire(s, false);
}

void SurfaceLock::acquire(Surface s, bool write) {
    // `s` is a copy, since a caller may pass this object's own `lockedChain`, and it must be used
    // here before it is moved into `chain`.
    lock_.reset(morphels_acquireChainLock(s.get(), write));
    surface = write ? morphels_ChainLock_mutableSurface(lock_.get()) : morphels_ChainLock_surface(lock_.get());
    chain = std::move(s);
    lockedChain = Surface(morphels_ChainLock_chainRefData(lock_.get()));
}

void SurfaceLock::requireLocked() const {
    if (!isLocked()) throw Outcome(Outcome::kSurfaceGone);
}

void SurfaceLock::checkChainRun(ChainRun run, std::initializer_list<TopoType> allowed) const {
    requireLocked();
    // The run's chain is not compared with this lock, so the caller must have locked that chain
    // first. The type is tested before existence, which decides the outcome when a reference fails
    // both.
    for (const ChainRun end = SortedRefView<>::chainRunEnd(run); run != end; ++run) {
        if (!std::count(allowed.begin(), allowed.end(), run->element.type)) throw Outcome(Outcome::kWrongType);
        if (!exists(run->element)) throw Outcome(Outcome::kMissingElement);
    }
}

bool SurfaceLock::exists(TopoIndex element) const {
    return surface && morphels_MorphelSurface_exists(surface, element.index, element.type);
}

std::uint32_t SurfaceLock::endIndex(TopoType type) const {
    // One past the highest index, which can exceed the count because indices may have gaps:
    // vertices 0, 2 and 3 give an end of 4 and a count of 3. Loops over indices need this bound
    // and an `exists` test.
    return surface ? morphels_MorphelSurface_topoEnd(surface, type) : 0;
}

std::uint32_t SurfaceLock::faceCount() const { return surface ? morphels_MorphelSurface_faceCount(surface) : 0; }
std::uint32_t SurfaceLock::vertCount() const { return surface ? morphels_MorphelSurface_vertCount(surface) : 0; }

std::uint32_t SurfaceLock::creasedVertCount() const {
    return surface ? morphels_MorphelSurface_creasedVertCount(surface) : 0;
}

std::uint32_t SurfaceLock::reflectionCount() const {
    return surface ? morphels_CFnSymmetry_reflectionCount(surface) : 0;
}
bool SurfaceLock::isManifold() const { return surface && morphels_FnGuarantee_isManifold(surface); }

std::vector<VertRef> SurfaceLock::allVertRefs() const {
    std::vector<VertRef> refs;
    refs.reserve(vertCount());
    for (auto it = vertsBegin(), end = vertsEnd(); it != end; ++it) refs.push_back(it.ref());
    return refs;
}

TopoTopoMap SurfaceLock::borderVerts() const {
    return surface ? TopoTopoMap::read(morphels_FnTopology_getBorderVerts, surface) : TopoTopoMap();
}

TopoTopoMap SurfaceLock::creasedVerts() const {
    return surface ? TopoTopoMap::read(morphels_FnCrease_getCreasedVerts, surface) : TopoTopoMap();
}

bool SurfaceLock::isCreased(const VertRef& ref) const {
    // `has` is false for an empty lock, so the kernel gets neither a null surface nor a missing
    // index. The queries below rely on the same order.
    return has(ref) && morphels_FnCrease_isCreased_VertI(surface, ref.index);
}

bool SurfaceLock::isOnBorder(const LinkRef& ref) const {
    return has(ref) && morphels_Link_isOnBorder(surface, ref.index);
}

std::int32_t SurfaceLock::valence(const VertRef& ref) const {
    return has(ref) ? morphels_Vert_valence(surface, ref.index) : 0;
}

std::int32_t SurfaceLock::functionalValence(const VertRef& ref) const {
    return has(ref) ? morphels_Vert_functionalValence(surface, ref.index) : 0;
}

HPoint SurfaceLock::vertPoint(const VertRef& ref) const {
    // Only the chain is compared here; `vertPointAt` tests the index.
    return ref.chain == chain ? vertPointAt(ref.index) : HPoint();
}

HPoint SurfaceLock::vertPointAt(VertIndex index) const {
    HPoint point;
    if (exists(index)) morphels_FnGrip_getVertPoint(surface, index, &point);
    return point;
}

VertRef SurfaceLock::vert(const LinkRef& ref) const {
    if (ref.chain != chain) return {chain, kNone};
    // The result names the held chain, whereas `gripVert` and the iterators name the requested
    // one. After `SurfaceEdit::refresh` those are different surfaces.
    return exists(ref.index) ? VertRef(lockedChain, morphels_Link_vert(surface, ref.index)) : VertRef();
}

VertRef SurfaceLock::gripVert(GripIndex grip) const {
    return {chain, exists(grip) ? morphels_Grip_vert(surface, grip) : kNone};
}

EdgeIndex SurfaceLock::edgeOfLink(std::uint32_t link) const {
    // The number is tested as a link, not as an edge, because the two kinds are indexed
    // separately.
    return EdgeIndex(exists(LinkIndex(link)) ? morphels_Link_edge(surface, link) : kNone);
}

LockedTopoTopoMap SurfaceLock::links(const ChainIndexRef& ref) const {
    if (!has(ref)) return {};
    TopoTopoMap list;
    switch (ref.element.type) {
        case TopoType::Edge:
            list.assignEdgeLinks(*this, ref.element.index);
            break;
        case TopoType::Face:
            list.assignFaceLinks(*this, ref.element.index);
            break;
        case TopoType::Vert:
            list.assignVertLinks(*this, ref.element.index);
            break;
        default:
            return {};
    }
    // Copying `*this` takes a further read lock, so the list stays usable after this lock is
    // released. The copy keeps `chain`, and iterating therefore gives references on the requested
    // chain.
    return {std::move(list), *this, TopoType::Link};
}

LockedTopoTopoMap SurfaceLock::verts(const ChainIndexRef& ref) const {
    if (!has(ref)) return {};
    TopoTopoMap list;
    switch (ref.element.type) {
        case TopoType::Edge:
            list.assignEdgeVerts(*this, ref.element.index);
            break;
        case TopoType::Face:
            list.assignFaceVerts(*this, ref.element.index);
            break;
        default:
            return {};
    }
    return {std::move(list), *this, TopoType::Vert};
}

LockedTopoTopoMap SurfaceLock::edgeLinks(const EdgeRef& ref) const {
    if (ref.chain != chain) return {};
    TopoTopoMap list;
    list.assignEdgeLinks(*this, ref.index);
    return {std::move(list), *this, TopoType::Link};
}

LockedTopoTopoMap LockedTopoTopoMap::vertEdges(const SurfaceLock& lock, VertIndex vert) {
    TopoTopoMap list;
    list.assignVertEdges(lock, vert);
    return {std::move(list), lock, TopoType::Edge};
}

}  // namespace morphel
