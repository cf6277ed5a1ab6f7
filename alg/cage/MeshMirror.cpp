/*
 * Keeps a mesh in step with a kernel surface that is read through mLock. mTables leads from kernel
 * face, link and vertex indices to mesh handles, and the id in each mesh element's record leads
 * back. build mirrors the whole surface, update applies lists of face changes, and refillTables
 * recovers the tables from the ids in the mesh. build and update give all faces their edges before
 * joining twins, since a twin may lie on a face that comes later. Vertices that may have lost
 * their last edge are queued, and removeUnusedVertices decides on them.
 */
#include "MeshMirror.h"

#include <defn/SubdivControlCage.h>

#include <algorithm>

namespace skVek {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skGeom::TopoMeshVertex;
namespace topo = skVom::subdivTopo;

namespace {

/// The table's entry at the element's id; null when the table has none.
template <class Handle>
Handle* entryFor(std::vector<Handle>& table, Handle element) {
    const std::size_t id = skVom::SubdivControlCage::getId(element);
    return id < table.size() ? &table[id] : nullptr;
}

/// Leaves the entry alone when another element has taken the id meanwhile.
template <class Handle>
void clearId(std::vector<Handle>& table, Handle element) {
    Handle* entry = entryFor(table, element);
    if (entry && *entry == element) *entry = Handle();
}

template <class Handle, class Range>
void refill(std::vector<Handle>& table, const Range& elements) {
    // Emptying the table first leaves no entry for an element that has gone from the mesh. An
    // element whose id lies past the table is passed over.
    std::fill(table.begin(), table.end(), Handle());
    for (Handle element : elements) {
        if (Handle* entry = entryFor(table, element)) *entry = element;
    }
}

template <class Handle>
void growTo(std::vector<Handle>& table, std::size_t size) {
    if (table.size() < size) table.resize(size);
}

}  // namespace

void MeshMirror::build() {
    resizeTables();
    for (auto vert = mLock.vertsBegin(); vert != mLock.vertsEnd(); ++vert) updateMirrorVertexPoint(*vert);
    for (auto face = mLock.facesBegin(); face != mLock.facesEnd(); ++face) addMirrorFace(*face);
    // Twins come from the kernel: pairing them by their vertices would close slits.
    for (auto face = mLock.facesBegin(); face != mLock.facesEnd(); ++face) mergeMirrorLinks(*face);
}

bool MeshMirror::update(const FaceChanges& changes) {
    // Checked before anything is altered, so a false from here leaves mesh and tables untouched.
    // The later steps rely on it when they use the entries of listed faces without a null test.
    if (!areMirrored(changes.removed, true) || !areMirrored(changes.changed, true) ||
        !areMirrored(changes.moved, true) || !areMirrored(changes.added, false)) {
        return false;
    }
    // Tables may only grow at this point: a removed face can have an index past the new end, and
    // its entry is still needed to delete it. resizeTables cuts them to size at the end.
    growTo(mTables.faces, mLock.facesEndIndex());
    growTo(mTables.edges, mLock.linksEndIndex());
    growTo(mTables.verts, mLock.vertsEndIndex());

    // Removal comes first, so that the edges of deleted faces are out of the table before changed
    // faces look there for edges to keep.
    removeMirrorFaces(changes.removed);
    for (const auto& face : changes.changed) fitMirrorFaceDegree(mTables.faces[face.element.index], face.element.index);
    for (const auto& face : changes.added) addMirrorFace(face.element.index);
    for (const FaceList* faces : {&changes.changed, &changes.added}) {
        for (const auto& face : *faces) {
            // The faces have already been altered here, so this false leaves the mesh partly
            // updated.
            if (!mergeMirrorLinks(face.element.index)) return false;
        }
    }
    for (const auto& face : changes.moved) {
        for (std::uint32_t link : linksOf(face.element.index)) {
            updateMirrorVertexPoint(morphels_Link_vert(mLock.surface, link));
        }
    }
    removeUnusedVertices();
    resizeTables();
    // A different count means that the lists did not cover every change of the surface.
    return static_cast<std::uint32_t>(mMesh.numFaces()) == mLock.faceCount();
}

void MeshMirror::refillTables() {
    // Queues all vertices, because removeUnusedVertices itself picks out those without an edge.
    for (TopoMeshVertex vertex : mMesh.vertices()) mPerhapsUnused.push_back(vertex);
    removeUnusedVertices();
    resizeTables();
    refill(mTables.faces, mMesh.faces());
    refill(mTables.edges, mMesh.edges());
    refill(mTables.verts, mMesh.vertices());
    // The record's id is the link, so this keeps the id and renews the primary and creased flags
    // from the kernel.
    for (TopoMeshEdge edge : mMesh.edges()) assignMirrorEdge(edge, topo::edgeRecord(edge).id);
}

void MeshMirror::resizeTables() {
    mTables.faces.resize(mLock.facesEndIndex());
    mTables.edges.resize(mLock.linksEndIndex());
    mTables.verts.resize(mLock.vertsEndIndex());
}

bool MeshMirror::areMirrored(const FaceList& faces, bool expected) const {
    return std::all_of(faces.begin(), faces.end(), [&](const morphel::ChainIndexRef& face) {
        // An index past the end of the table counts as not mirrored, as is normal for a face just
        // added.
        return (face.element.index < mTables.faces.size() && mTables.faces[face.element.index]) == expected;
    });
}

void MeshMirror::forgetFaceElements(TopoMeshFace face) {
    for (TopoMeshEdge edge : face.edges()) clearEdgeId(edge);
}

void MeshMirror::detachMirrorFace(TopoMeshFace face) {
    for (TopoMeshEdge edge : face.edges()) {
        mMesh.splitEdge(edge);
        // The vertex may still serve other faces, so it is only queued here.
        mPerhapsUnused.push_back(edge.vertex());
    }
}

void MeshMirror::removeMirrorFaces(const FaceList& faces) {
    for (const morphel::ChainIndexRef& removed : faces) {
        const TopoMeshFace face = mTables.faces[removed.element.index];
        // The edges are reached through the face's loop, so their entries must be cleared before
        // deleteFace.
        forgetFaceElements(face);
        detachMirrorFace(face);
        clearFaceId(face);
        mMesh.deleteFace(face);
    }
}

void MeshMirror::addMirrorFace(std::uint32_t index) {
    const morphel::TopoTopoMap links = linksOf(index);
    std::vector<TopoMeshVertex> corners;
    corners.reserve(links.size());
    for (std::uint32_t link : links)
        corners.push_back(updateMirrorVertexPoint(morphels_Link_vert(mLock.surface, link)));
    assignMirrorFace(mMesh.allocFace(corners), index, links);
}

void MeshMirror::fitMirrorFaceDegree(TopoMeshFace face, std::uint32_t index) {
    const morphel::TopoTopoMap links = linksOf(index);
    std::vector<skGeom::TopoMesh::Side> sides;
    sides.reserve(links.size());
    for (std::uint32_t link : links) {
        // An edge is kept only while it still belongs to this face. If the links go from 10, 11,
        // 12 to 10, 11, 13, the first two sides keep their edges and the third is passed with a
        // null edge.
        const TopoMeshEdge edge = mTables.edges[link];
        sides.push_back({updateMirrorVertexPoint(morphels_Link_vert(mLock.surface, link)),
                         edge && edge.face() == face ? edge : TopoMeshEdge()});
    }
    // Must follow the collecting of sides, which looks edges up in the entries cleared here. In
    // the example link 12 loses its entry for good, while assignMirrorFace fills 10, 11 and 13
    // again.
    forgetFaceElements(face);
    detachMirrorFace(face);
    mMesh.setLoop(face, sides);
    assignMirrorFace(face, index, links);
}

bool MeshMirror::mergeMirrorLinks(std::uint32_t faceIndex) {
    for (TopoMeshEdge edge : mTables.faces[faceIndex].edges()) {
        // Already joined, perhaps from the other side, when the face across was handled.
        if (edge.twin()) continue;
        const std::uint32_t opposite = morphels_Link_opp(mLock.surface, topo::edgeRecord(edge).id);
        // No face lies across this link, so the edge rightly stays without a twin.
        if (morphels_Link_isOnBorder(mLock.surface, opposite)) continue;
        // The face across is not mirrored, so there is nothing to join with, and update reports
        // failure.
        if (!mTables.edges[opposite]) return false;
        mMesh.mergeVertices(edge, mTables.edges[opposite]);
    }
    return true;
}

void MeshMirror::removeUnusedVertices() {
    std::erase_if(mPerhapsUnused, [](TopoMeshVertex vertex) { return !vertex.edge().isNull(); });
    std::sort(mPerhapsUnused.begin(), mPerhapsUnused.end());
    // A vertex is queued once for each detached face around it, but must be deleted only once.
    mPerhapsUnused.erase(std::unique(mPerhapsUnused.begin(), mPerhapsUnused.end()), mPerhapsUnused.end());
    for (TopoMeshVertex vertex : mPerhapsUnused) {
        clearVertexId(vertex);
        mMesh.deleteVertex(vertex);
    }
}

void MeshMirror::assignMirrorFace(TopoMeshFace face, std::uint32_t index, const morphel::TopoTopoMap& links) {
    topo::faceRecord(face).id = static_cast<int>(index);
    mTables.faces[index] = face;
    // Walks the links beside the edges, so both must agree in order and number. The callers ensure
    // this by building the loop from these same links.
    const std::uint32_t* link = links.begin();
    for (TopoMeshEdge edge : face.edges()) assignMirrorEdge(edge, *link++);
}

void MeshMirror::assignMirrorEdge(TopoMeshEdge edge, std::uint32_t link) {
    const std::uint32_t kernelEdge = morphels_Link_edge(mLock.surface, link);
    // A kernel edge has one origin link, so two twins are never both primary.
    topo::edgeRecord(edge) = {.id = static_cast<int>(link),
                              .primary = morphels_Edge_originLink(mLock.surface, kernelEdge) == link,
                              .creased = morphels_FnCrease_isCreased_EdgeI(mLock.surface, kernelEdge)};
    mTables.edges[link] = edge;
}

void MeshMirror::assignMirrorVertex(TopoMeshVertex vertex, std::uint32_t index) {
    topo::vertexRecord(vertex).id = static_cast<int>(index);
    mTables.verts[index] = vertex;
}

void MeshMirror::clearFaceId(TopoMeshFace face) { clearId(mTables.faces, face); }
void MeshMirror::clearEdgeId(TopoMeshEdge edge) { clearId(mTables.edges, edge); }
void MeshMirror::clearVertexId(TopoMeshVertex vertex) { clearId(mTables.verts, vertex); }

TopoMeshVertex MeshMirror::updateMirrorVertexPoint(std::uint32_t index) {
    // Allocates a vertex at its first use and finds it again afterwards, so that faces with a
    // common kernel vertex get the same mesh vertex.
    if (!mTables.verts[index]) assignMirrorVertex(mMesh.allocVertex({}), index);
    const TopoMeshVertex vertex = mTables.verts[index];
    const morphel::HPoint point = mLock.vertPointAt(morphel::VertIndex(index)).cartesian();
    mMesh.setPoint(vertex, {point.x, point.y, point.z});
    return vertex;
}

morphel::TopoTopoMap MeshMirror::linksOf(std::uint32_t faceIndex) const {
    morphel::TopoTopoMap links;
    links.assignFaceLinks(mLock, faceIndex);
    return links;
}

}  // namespace skVek
