/*
 * Answers connectivity questions about a surface's mesh without changing it: what lies on a
 * border, which members of a set hang together, and which edge two elements share. Neighbouring
 * faces are found by stepping from a link to its opposite and taking that one's face. Flat results
 * leave through `writeBuffer`; connected sets are gathered in a `Groups` and leave as one
 * container entry per group.
 */
#include <morphels/queries.h>

#include "Handles.h"
#include "Lists.h"
#include "store/Groups.h"

using namespace morphels;

namespace {

void addGroups(morphels_Container output, const morphels_Surface& surface, Kind kind, Groups& groups) {
    for (const Indices& group : groups.list()) {
        morphels_Container_add(output.table, output.target, nullptr);
        addRefs(output, surface.chain, kind, group);
    }
}

}  // namespace

bool morphels_FnTopology_getBorderVerts(const morphels_Surface* surface, Index* buffer, std::uint64_t capacity,
                                        std::uint64_t* count) {
    return writeBuffer(surface->mesh.allBorderVerts(), buffer, capacity, count);
}

bool morphels_FnTopology_getBorderEdges_FaceSet(const morphels_Surface* surface, morphels_Container faces,
                                                Index* buffer, std::uint64_t capacity, std::uint64_t* count) {
    const Mesh& mesh = surface->mesh;
    Indices set = readList<Index>(faces);
    // The binary search below needs ascending order, and a face listed twice would report its
    // edges twice. Two quads with a common side give 6 edges: of their 8 links, the 2 on that side
    // are skipped.
    sortUnique(set);
    Indices edges;
    for (const Index face : set) {
        for (const Index link : mesh.faceLinks(face))
            if (!std::binary_search(set.begin(), set.end(), mesh.face(mesh.opp(link))))
                edges.push_back(mesh.edge(link));
    }
    return writeBuffer(edges, buffer, capacity, count);
}

void morphels_FnTopology_getContiguousSets_EdgeSet(const morphels_Surface* surface, morphels_Container edges,
                                                   morphels_Container groups) {
    const Mesh& mesh = surface->mesh;
    Groups sets;
    std::unordered_map<Index, Index> firstEdgeAt;
    for (const Index edge : readList<Index>(edges)) {
        const Index link = mesh.edges[edge].link;
        // The first edge seen at a vertex stands for it, since `emplace` leaves an existing entry
        // alone. After edge 5 on vertices 0 and 1, edge 7 on 1 and 2 finds 5 at vertex 1 and joins
        // it.
        for (const Index vert : {mesh.from(link), mesh.to(link)})
            sets.join(edge, firstEdgeAt.emplace(vert, edge).first->second);
    }
    addGroups(groups, *surface, Kind::Edge, sets);
}

void morphels_FnTopology_getContiguousSets_FaceSet(const morphels_Surface* surface, morphels_Container faces,
                                                   morphels_Container groups) {
    const Mesh& mesh = surface->mesh;
    Groups sets;
    for (const Index face : readList<Index>(faces)) {
        // `sets` holds just the faces read so far, so two neighbours are joined when the later one
        // comes. Faces that touch only at a corner stay apart.
        sets.add(face);
        for (const Index link : mesh.faceLinks(face))
            if (const Index other = mesh.face(mesh.opp(link)); sets.contains(other)) sets.join(face, other);
    }
    addGroups(groups, *surface, Kind::Face, sets);
}

Index morphels_FnTopology_getSharedEdge_FacePair(const morphels_Surface* surface, Index faceA, Index faceB) {
    const Mesh& mesh = surface->mesh;
    for (const Index link : mesh.faceLinks(faceA))
        if (mesh.face(mesh.opp(link)) == faceB) return mesh.edge(link);
    return kNone;
}

Index morphels_FnTopology_getSharedEdge_VertPair(const morphels_Surface* surface, Index vertA, Index vertB) {
    return surface->mesh.edge(surface->mesh.findLink(vertA, vertB));
}
