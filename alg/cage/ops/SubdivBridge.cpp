/*
 * Joins two sets of edges or two sets of faces of a cage by a bridge, and can report beforehand
 * how two sides line up. The setters store settings that are handed to a new `FnBridge` at each
 * attempt, so they must be called before the bridging. A bridge is tried with the given
 * orientation and, if that fails, once more with the first side reversed. The ids of the new faces
 * stay readable until another bridge succeeds.
 */
#include <quillory/SubdivBridge.h>

#include "CageEdit.h"
#include "morphel/FnBridge.h"

namespace skVek {

using morphel::ChainIndexRef;
using morphel::FnBridge;
using morphel::RefTracker;
using morphel::SurfaceLock;
using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;

namespace {

// The arrays are indexed by side. A vertex of -1 leaves the orientation of its side to the bridge.
struct Settings {
    int divisions = 1;
    double twist = 0;
    std::array<int, 2> orientedVert{-1, -1};
    std::array<int, 2> orientedEdge{-1, -1};
};

void apply(const Settings& settings, FnBridge& bridge, const morphel::Surface& surface) {
    bridge.setShape(settings.divisions, settings.twist);
    for (const int side : {0, 1}) {
        // The oriented edge is looked at only when the vertex of the same side is set; set alone,
        // it has no effect.
        if (settings.orientedVert[side] == -1) continue;
        bridge.setOrientVert(side, settings.orientedVert[side]);
        // The setting is the cage's id of a link, so it is converted to the kernel's edge before
        // the comparison. The direction is toggled only if the bridge does not already run along
        // that edge.
        if (!bridge.orientEdge(side).hasIndex(SurfaceLock(surface).edgeOfLink(settings.orientedEdge[side])))
            bridge.toggleOrientEdge(side);
    }
}

// A closed side has no ends, so its direction is toggled. An open side is started from its other
// end: with alignment points 4, 7, 9, a start at 4 moves to 9, and any other start moves to 4.
bool reverseSideA(FnBridge& bridge) {
    if (bridge.isPeriodic(0)) return bridge.toggleOrientEdge(0);
    const std::vector<ChainIndexRef> points = bridge.alignmentPoints(0);
    if (points.empty()) return false;
    return bridge.setOrientVert(
        0, (bridge.orientVert(0) == points.front() ? points.back() : points.front()).element.index);
}

morphel::TopoIndex elementOf(const SurfaceLock& lock, TopoMeshEdge edge) {
    return lock.edgeOfLink(DataCage::getId(edge));
}
morphel::TopoIndex elementOf(const SurfaceLock&, TopoMeshFace face) {
    return morphel::FaceIndex(DataCage::getId(face));
}

template <class Handle>
std::vector<ChainIndexRef> refsOn(const SurfaceLock& lock, const std::vector<Handle>& handles) {
    std::vector<ChainIndexRef> refs;
    for (const Handle handle : handles) refs.emplace_back(lock.chain, elementOf(lock, handle));
    return refs;
}

// Converts a kernel edge to the cage's id by way of its origin link; -1 if the surface does not
// have the edge.
int cageEdgeId(const SurfaceLock& lock, const ChainIndexRef& edge) {
    return lock.has(edge) ? static_cast<int>(morphels_Edge_originLink(lock.surface, edge.element.index)) : -1;
}

template <class Handle>
SubdivBridgeAlignmentInfo alignmentOf(const std::array<DataCage*, 2>& cages,
                                      const std::array<std::vector<Handle>, 2>& sides) {
    SubdivBridgeAlignmentInfo info;
    // With either cage null, the default info is returned before a surface is touched.
    if (!cages[0] || !cages[1]) return info;
    // Each side has a lock on its own cage's surface, so the two sides may come from different
    // cages.
    const SurfaceLock locks[] = {SurfaceLock(currentSurface(*cages[0])), SurfaceLock(currentSurface(*cages[1]))};
    FnBridge bridge;
    // `valid` tells whether the bridge could be created. The sides are read from it in either
    // case, so callers should look at `valid` first.
    info.valid = bridge.create(refsOn(locks[0], sides[0]), refsOn(locks[1], sides[1]), RefTracker()).isSuccess();
    for (const int number : {0, 1}) {
        SubdivBridgeAlignmentInfo::Side& side = info.sides[number];
        side.orientedEdge = cageEdgeId(locks[number], bridge.orientEdge(number));
        side.orientedVert = static_cast<int>(bridge.orientVert(number).index);
        for (const ChainIndexRef& point : bridge.alignmentPoints(number))
            side.alignmentPoints.push_back(static_cast<int>(point.element.index));
        for (const ChainIndexRef& edge : bridge.alignmentEdges(number))
            side.alignmentEdges.push_back(cageEdgeId(locks[number], edge));
    }
    return info;
}

}  // namespace

struct SubdivBridgeImpl : sk::ImplBase {
    template <class Handle>
    bool bridge(DataCage& cage, const std::vector<Handle>& a, const std::vector<Handle>& b) {
        for (const bool isRetry : {false, true}) {
            // The edit belongs to one pass of the loop: a failed attempt ends its edit uncommitted
            // before the retry opens another and takes its references anew.
            CageEdit edit(cage, SubdivTopoManip::Revert);
            if (attempt(edit, edit.refs(a), edit.refs(b), isRetry)) return true;
        }
        return false;
    }

    bool attempt(CageEdit& edit, morphel::RefArray a, morphel::RefArray b, bool isRetry) {
        FnBridge bridge;
        if (bridge.create(a, b, RefTracker()).isFailure()) return false;
        apply(settings, bridge, edit.surface());
        // Reversal comes after `apply`, since it turns round the orientation that the settings
        // have just produced.
        if (isRetry && !reverseSideA(bridge)) return false;
        morphel::AppendLog log;
        // A bridge that builds but leaves the surface non-manifold counts as a failure too, and so
        // leads to the retry.
        if (bridge.build(edit.scope({&log})).isFailure() || !SurfaceLock(edit.surface()).isManifold()) return false;

        morphel::Surface built;
        // The new faces are read from the log before the commit but stored after it, so a failed
        // attempt leaves `newFaceIds` as it was.
        const auto faces =
            morphel::TopoTopoMap::read(morphels_FnHistory_getNewFaces, log.historyFor(edit.surface(), built));
        if (!edit.commit()) return false;
        newFaceIds.assign(faces.begin(), faces.end());
        return true;
    }

    Settings settings;
    std::vector<int> newFaceIds;
};

SubdivBridge::SubdivBridge() : mImpl(std::make_unique<SubdivBridgeImpl>()) {}
SubdivBridge::SubdivBridge(const SubdivBridge&) = default;
SubdivBridge::SubdivBridge(SubdivBridge&&) noexcept = default;
SubdivBridge::~SubdivBridge() = default;

void SubdivBridge::setDivisions(int divisions) { mImpl->settings.divisions = divisions; }
void SubdivBridge::setTwist(double twist) { mImpl->settings.twist = twist; }
// `side != 0` maps every nonzero side to 1, which keeps the index within the two entries.
void SubdivBridge::setOrientedVert(int id, int side) { mImpl->settings.orientedVert[side != 0] = id; }
void SubdivBridge::setOrientedEdge(int id, int side) { mImpl->settings.orientedEdge[side != 0] = id; }
void SubdivBridge::reset() { mImpl->settings = {}; }

bool SubdivBridge::bridgeEdgesToEdges(DataCage& cage, std::vector<TopoMeshEdge> a, std::vector<TopoMeshEdge> b) {
    return mImpl->bridge(cage, a, b);
}

bool SubdivBridge::bridgeFacesToFaces(DataCage& cage, std::vector<TopoMeshFace> a, std::vector<TopoMeshFace> b) {
    return mImpl->bridge(cage, a, b);
}

const std::vector<int>& SubdivBridge::newFaceIds() const { return mImpl->newFaceIds; }

SubdivBridgeAlignmentInfo SubdivBridge::getAlignmentInfo(const std::array<DataCage*, 2>& cages,
                                                         const std::array<std::vector<TopoMeshEdge>, 2>& edges) {
    return alignmentOf(cages, edges);
}

SubdivBridgeAlignmentInfo SubdivBridge::getAlignmentInfo(const std::array<DataCage*, 2>& cages,
                                                         const std::array<std::vector<TopoMeshFace>, 2>& faces) {
    return alignmentOf(cages, faces);
}

}  // namespace skVek
