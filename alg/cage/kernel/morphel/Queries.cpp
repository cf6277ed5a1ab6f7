/*
 * Answers questions about neighbouring elements, borders and local frames without editing a
 * surface. Lists go through queryRefs, which calls back with a run of elements, while questions
 * about single elements take a SurfaceLock and test the element against it before the kernel sees
 * an index. FnHull keeps its lock and its kernel object together for its whole life, so directions
 * set by setSelectionUVNFrameUI show in later answers.
 */
#include "morphel/Queries.h"

#include "morphel/Runner.h"

namespace morphel {

Outcome FnTopology::getContiguousSets(RefArray refs, TopoType type, std::vector<std::vector<ChainIndexRef>>& groups) {
    // Checked here because the callback takes whatever is not an edge for a face.
    if (type != TopoType::Edge && type != TopoType::Face) return Outcome(Outcome::kWrongType);
    // One wrapper round the caller's list serves all runs, so the groups of several surfaces
    // gather in it.
    const TypelessContainerRef output = TypelessContainerRef::fromRefVectorVector(groups);
    return queryRefs(refs, {type}, [&](const SurfaceLock& lock, ChainRun run) {
        if (type == TopoType::Edge) {
            morphels_FnTopology_getContiguousSets_EdgeSet(lock.surface, TypelessContainerRef::fromRefIndices(run),
                                                          output);
        } else {
            morphels_FnTopology_getContiguousSets_FaceSet(lock.surface, TypelessContainerRef::fromFaceRefView(run),
                                                          output);
        }
        return Outcome::kSuccess;
    });
}

EdgeRef FnTopology::getSharedEdge(const ChainIndexRef& a, const ChainIndexRef& b) {
    const SurfaceLock lock(a.chain);
    const TopoType type = a.element.type;
    // The lock is on the chain of a, so has(b) also turns down an element of another surface.
    if (!lock.has(a) || !lock.has(b) || b.element.type != type || (type != TopoType::Face && type != TopoType::Vert))
        return {};
    const auto query = type == TopoType::Face ? morphels_FnTopology_getSharedEdge_FacePair
                                              : morphels_FnTopology_getSharedEdge_VertPair;
    const std::uint32_t edge = query(lock.surface, a.element.index, b.element.index);
    return edge == kNone ? EdgeRef() : EdgeRef(a.chain, edge);
}

BorderEdgeList::BorderEdgeList(const SurfaceLock& lock, RefArray faces) {
    if (!lock.isLocked()) {
        outcome.code = Outcome::kSurfaceGone;
        return;
    }
    for (const ChainIndexRef& face : faces) {
        // The edges are read through the caller's lock, where an index from another chain would
        // name the wrong face.
        if (face.chain == lock.chain) continue;
        outcome.code = Outcome::kInvalidArgument;
        return;
    }
    outcome = queryRefs(faces, {TopoType::Face}, [&](const SurfaceLock&, ChainRun run) {
        // This assigns rather than adds, which is enough because the test above leaves faces of
        // one chain only.
        edges = TopoTopoMap::read(morphels_FnTopology_getBorderEdges_FaceSet, lock.surface,
                                  TypelessContainerRef::fromFaceRefView(run));
        return Outcome::kSuccess;
    });
}

ChainIndexRef CFnSelect::selectScreenNeighbor(const ChainIndexRef& ref, std::uint32_t direction,
                                              const double* projection) {
    const SurfaceLock lock(ref.chain);
    const auto [index, type] = ref.element;
    if (!lock.has(ref) || type == TopoType::Link || type == TopoType::Grip || direction > 3) return {};
    const std::uint32_t neighbour =
        type == TopoType::Edge
            ? morphels_CFnSelect_selectScreenNeighbor_edge(lock.surface, index, direction, projection, 2, 0)
            : morphels_CFnSelect_selectScreenNeighbor(lock.surface, index, type, direction, projection, 0);
    // The neighbour has the type of the element asked about: a face leads to a face.
    return {ref.chain, {neighbour, type}};
}

FnHull::FnHull(const Surface& surface) : lock_(surface) {
    // Without a locked surface there is no hull; the element tests then fail first, so the null
    // handle is not used.
    if (lock_.isLocked()) hull_.reset(morphels_createFnHull(lock_.surface));
}

TopoIndex FnHull::elementOf(const ChainIndexRef& ref) const {
    if (!lock_.has(ref)) return {};
    return ref.element.type == TopoType::Grip ? lock_.gripVert(GripIndex(ref.element.index)).index : ref.element;
}

// Normals are read from the surface, whereas u() and vertV() ask the hull that
// setSelectionUVNFrameUI() works on. A link matches no case and keeps the initial result.
HPoint FnHull::normal(const ChainIndexRef& ref) const {
    const auto [index, type] = elementOf(ref);
    HPoint result;
    if (type == TopoType::Vert) morphels_FnHull_getVertNormal(lock_.surface, index, &result);
    if (type == TopoType::Edge) morphels_FnHull_getEdgeNormal(lock_.surface, index, &result);
    if (type == TopoType::Face) morphels_FnHull_getFaceNormal(lock_.surface, index, &result);
    return result;
}

HPoint FnHull::u(const ChainIndexRef& ref) const {
    const auto [index, type] = elementOf(ref);
    HPoint result;
    if (type == TopoType::Vert) morphels_FnHull_getVertU(hull_.get(), index, &result);
    if (type == TopoType::Edge) morphels_FnHull_getEdgeU(hull_.get(), index, &result);
    if (type == TopoType::Face) morphels_FnHull_getFaceU(hull_.get(), index, &result);
    return result;
}

HPoint FnHull::vertV(VertIndex vert) const {
    HPoint result;
    if (lock_.exists(vert)) morphels_FnHull_getVertV(hull_.get(), vert, &result);
    return result;
}

Outcome FnHull::setSelectionUVNFrameUI(RefArray refs) {
    if (!hull_) return Outcome(Outcome::kInvalidArgument);
    const auto query = [&](const SurfaceLock&, ChainRun run) {
        // Four types may stand in one run, so the elements go over as index pairs and not as the
        // plain indices of a set.
        return morphels_FnHull_setSelectionUVNFrameUI(hull_.get(), TypelessContainerRef::fromChainRunIndexPairs(run));
    };
    return queryRefs(refs, {TopoType::Edge, TopoType::Face, TopoType::Vert, TopoType::Grip}, query);
}

}  // namespace morphel
