/*
 * Cuts new edges across a cage, click by click or from whole polylines at once. A click takes or
 * makes a vertex, cuts to it from the vertex of the click before, commits, and adds the vertices
 * to a path whose vertices and edges callers can then read. The path and the last two points live
 * on between calls, so sliding needs an earlier click to repeat. The polyline route works on its
 * own positions and leaves the path alone.
 */
#include <nk/build.h>
#include <quillory/SubdivMulticut.h>
#include <quillory/SubdivTopology.h>

#include <algorithm>
#include <set>

#include "CageEdit.h"
#include "morphel/FnInsertPoint.h"

namespace skVek {

using morphel::FnInsert;
using morphel::FnInsertPoint;
using morphel::SurfPos;
using skLinear::ProjMatrix;

namespace {

/// The point at `t` along the cage's half-edge `id`, which may run against the kernel's edge.
SurfPos positionOnEdge(const morphel::Surface& surface, int id, double t) {
    const morphel::SurfaceLock lock(surface);
    const auto link = static_cast<std::uint32_t>(id);
    const morphel::EdgeIndex edge = lock.edgeOfLink(link);
    if (!edge.isValid()) return {surface, edge, 0};
    // The kernel measures from the edge's origin link, so the parameter is turned round when the
    // cage's half-edge is the opposite one. With t = 0.25 on an opposite link and an interval of
    // 2, along is 0.75 and the position 1.5.
    const double along = morphels_Edge_originLink(lock.surface, edge) == link ? t : 1 - t;
    return {surface, edge, along * morphels_Edge_interval(lock.surface, edge)};
}

/// The id of the vertex at that point of a half-edge, which is made if need be; -1 on failure.
int insertVertex(const CageEdit& edit, int edge, double t) {
    std::vector positions{positionOnEdge(edit.surface(), edge, t)};
    if (FnInsert::insertVertsSym(positions, edit.scope({positions}), true, false).isFailure()) return -1;
    // The insertion updates the position it was given through the scope. It is restated as a
    // vertex here because only then is its id a vertex id.
    positions.front().toVert();
    return positions.front().position.isVert() ? static_cast<int>(positions.front().position.id) : -1;
}

/// The ids of the vertices that a cut has made.
struct NewVertices {
    std::vector<int> alongCut;
    std::vector<int> withImages;
};

// Cuts from one existing vertex to another along the projection. Both ids must be valid in the
// surface of this edit, which is why click inserts its vertex first.
bool cutBetween(const CageEdit& edit, int from, int to, const ProjMatrix& projection, NewVertices& made) {
    const SurfPos ends[] = {{edit.surface(), static_cast<std::uint32_t>(from)},
                            {edit.surface(), static_cast<std::uint32_t>(to)}};
    morphel::AppendLog log;
    if (FnInsertPoint::cutSurface(ends, projection.data(), edit.scope({&log})).isFailure()) return false;
    morphel::Surface target;
    const morphels_FnHistory* history = log.historyFor(edit.surface(), target);
    // No history for this surface still counts as success. The lists in made stay empty, and click
    // then adds just the clicked vertex to the path.
    if (!history) return true;
    const auto ids = [&](auto query) {
        const auto verts = morphel::TopoTopoMap::read(query, history);
        return std::vector<int>(verts.begin(), verts.end());
    };
    made = {ids(morphels_FnHistory_getCutVerts), ids(morphels_FnHistory_getNewVerts)};
    return true;
}

}  // namespace

// Holds what one click must know of those before it. A point of -1 means that there is none.
struct SubdivMulticutImpl : sk::ImplBase {
    bool click(double parameter, const ProjMatrix& projection, int& vertexOut) {
        CageEdit edit(*cage, SubdivTopoManip::Revert);
        affectedEdges.clear();
        lastStep.clear();
        // Shifted before anything can fail. After a failed click both points are therefore equal
        // and lastStep is empty, so stepping back changes nothing.
        previousPoint = currentPoint;

        // On an edge the id names a half-edge and a vertex must be made there; otherwise the id is
        // already that of the vertex.
        const int point = onEdge ? insertVertex(edit, elementId, parameter) : elementId;
        NewVertices made;
        // The order matters: the cut needs the new vertex, and the commit comes only when both
        // have worked. The first click has no previous point, so it commits its vertex without a
        // cut.
        if (point < 0 || (previousPoint >= 0 && !cutBetween(edit, previousPoint, point, projection, made)) ||
            !edit.commit())
            return false;

        lastStep = made.alongCut;
        lastStep.push_back(point);
        // The path grows by the cut's vertices and then the clicked one. After a click on vertex
        // 7, a cut that makes 12 on its way to 15 gives 7, 12, 15.
        path.insert(path.end(), lastStep.begin(), lastStep.end());
        if (previousPoint >= 0) followPath(made.withImages);
        vertexOut = currentPoint = point;
        return true;
    }

    /// Collects the path's edges. Where the last cut or an image has crossed the path, the vertex made there joins it.
    void followPath(const std::vector<int>& made) {
        // Built from the cage after the commit, so that it knows the edges the cut has made.
        const SubdivTopology topology(*cage);
        // The size is read again on each pass because the loop can lengthen the path. Adding 1 to
        // i, rather than taking 1 from the size, keeps an empty path from wrapping round.
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            if (!topology.getSharedEdge(path[i], path[i + 1])) {
                const auto between = std::find_if(made.begin(), made.end(), [&](int vert) {
                    return topology.getSharedEdge(vert, path[i]) && topology.getSharedEdge(vert, path[i + 1]);
                });
                // Two path vertices with neither a shared edge nor a new vertex that joins them
                // add no edge.
                if (between == made.end()) continue;
                // The new vertex goes in right after path[i], so this pass records the first half
                // and the next pass the second. With 20 between 3 and 8, the path 3, 8 becomes 3,
                // 20, 8 and yields the edges 3-20 and 20-8.
                path.insert(path.begin() + static_cast<std::ptrdiff_t>(i + 1), *between);
            }
            affectedEdges.insert(DataCage::getId(topology.getSharedEdge(path[i], path[i + 1])));
        }
    }

    // Not owned. Sliding takes no cage and uses this one, which must still be alive then.
    DataCage* cage = nullptr;
    /// The last clicked vertex or half-edge; -1 before the first click.
    int elementId = -1;
    // Tells which kind of id elementId holds: a half-edge's if true, a vertex's if false.
    bool onEdge = false;
    int currentPoint = -1;
    int previousPoint = -1;
    // The ids of the vertices of all clicks so far, in cutting order. Neighbours in this list are
    // expected to share an edge.
    std::vector<int> path;
    // What the last click added at the end of the path, kept so that it can be taken off again.
    std::vector<int> lastStep;
    std::set<int> affectedEdges;
};

SubdivMulticut::SubdivMulticut() : mImpl(std::make_unique<SubdivMulticutImpl>()) {}
SubdivMulticut::SubdivMulticut(const SubdivMulticut&) = default;
SubdivMulticut::SubdivMulticut(SubdivMulticut&&) noexcept = default;
SubdivMulticut::~SubdivMulticut() = default;

bool SubdivMulticut::insertPoint(DataCage& cage, const std::pair<skGeom::TopoMeshEntity, double>& point,
                                 const ProjMatrix& projection, int& vertexOut) {
    mImpl->cage = &cage;
    const skGeom::TopoMeshEntity& entity = point.first;
    // An entity that is neither vertex nor edge is refused before the state changes, so the last
    // click can still be slid.
    if (!entity.asVertex() && !entity.asEdge()) return false;
    mImpl->onEdge = !entity.asVertex();
    mImpl->elementId = mImpl->onEdge ? DataCage::getId(entity.asEdge()) : DataCage::getId(entity.asVertex());
    return mImpl->click(point.second, projection, vertexOut);
}

bool SubdivMulticut::insertPoints(DataCage& cage,
                                  const std::vector<std::list<std::pair<skGeom::TopoMeshEntity, double>>>& polylines,
                                  const ProjMatrix& projection) {
    mImpl->cage = &cage;
    CageEdit edit(cage, SubdivTopoManip::Revert);
    // All points are taken before the first cut, which may split the edges of later ones.
    std::vector<SurfPos> positions;
    for (const auto& polyline : polylines) {
        for (const auto& [entity, t] : polyline)
            positions.push_back(positionOnEdge(edit.surface(), DataCage::getId(entity.asEdge()), t));
    }
    // Having no polylines counts as success, but polylines that hold no points count as failure.
    if (positions.empty()) return polylines.empty();
    if (FnInsert::insertVertsSym(positions, edit.scope({positions}), true, false).isFailure()) return false;
    for (SurfPos& position : positions) position.makeCanonical();
    return edit.commitIf(FnInsertPoint::cutSurface(positions, projection.data(), edit.scope()));
}

// Repeats the last click with another parameter on the same element. The step is taken off the
// path first, otherwise it would be listed twice.
bool SubdivMulticut::slideToVertex(int& vertexOut, double parameter, const ProjMatrix& projection) {
    if (mImpl->elementId < 0) return false;
    resetToPreviousState();
    return mImpl->click(parameter, projection, vertexOut);
}

// Takes back only the bookkeeping of the last click; the cage is not touched here.
void SubdivMulticut::resetToPreviousState() {
    std::vector<int>& path = mImpl->path;
    // Compares both lists from the back and keeps what comes before the common tail. For a path of
    // 4, 9, 12, 15 and a last step of 12, 15 it stops at 9, whose base() points to 12, so 4, 9
    // remain.
    const auto kept = std::mismatch(path.rbegin(), path.rend(), mImpl->lastStep.rbegin(), mImpl->lastStep.rend()).first;
    path.erase(kept.base(), path.end());
    mImpl->lastStep.clear();
    mImpl->currentPoint = mImpl->previousPoint;
}

// With currentPoint at -1 the next inserted point starts a new path and makes no cut.
void SubdivMulticut::reset() {
    mImpl->path.clear();
    mImpl->affectedEdges.clear();
    mImpl->lastStep.clear();
    mImpl->currentPoint = -1;
}

// Refuses the vertices of the last step, since sliding would take those very vertices off the
// path.
bool SubdivMulticut::canSnapTo(int vertex) {
    return !std::count(mImpl->lastStep.begin(), mImpl->lastStep.end(), vertex);
}

// Adds to the caller's list without clearing it. The set gives each edge once, in ascending order
// of id.
void SubdivMulticut::getAffectedEdges(std::vector<int>& edges) {
    edges.insert(edges.end(), mImpl->affectedEdges.begin(), mImpl->affectedEdges.end());
}

void SubdivMulticut::getCreatedVerts(std::vector<int>& vertices) {
    vertices.insert(vertices.end(), mImpl->path.begin(), mImpl->path.end());
}

bool SubdivMulticut::hasOutputs() const { return !mImpl->affectedEdges.empty() || !mImpl->path.empty(); }

// Gives the edge as a straight curve between its two ends, moved by the matrix, or an empty handle
// for a null edge.
skNK::NKSharedHandle<nk_spline> SubdivMulticut::getEdgeSpline(DataCage& cage, skGeom::TopoMeshEdge edge,
                                                              const skLinear::AffineMatrix& matrix) {
    mImpl->cage = &cage;
    if (!edge) return {};
    skNK::NKSharedHandle line(nk_bld_bs_kn(3, nullptr, nullptr, 0, 1, 1, NK_POLYNOMIAL, NK_OPEN, true));
    (edge.vertex().point() * matrix).copyTo(line->first->cv);
    (edge.endVertex().point() * matrix).copyTo(line->last->cv);
    return line;
}

}  // namespace skVek
