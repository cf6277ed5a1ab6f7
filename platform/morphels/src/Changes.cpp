/*
 * Compares the surfaces of two chains of one group and sorts the faces that differ into removed,
 * added, changed and moved. It works in two passes: the differing face, link and edge records
 * yield candidates that are then compared in full, and the differing points yield faces whose
 * shape alone has changed. Elements are matched by index, so the result is meaningful for surfaces
 * that share their numbering, such as a chain and its instance.
 */
#include "Handles.h"
#include "Lists.h"

using namespace morphels;

namespace {

// Compares connections and creases, not positions. The face across the edge counts too, so a face
// is also changed when just its neighbour was replaced, and so does which of the two links is the
// edge's origin.
bool isSameSide(const Mesh& a, const Mesh& b, Index link) {
    const Link x = a.links[link];
    const Link y = b.links[link];
    return x.vert == y.vert && x.opp == y.opp && x.next == y.next && a.face(x.opp) == b.face(y.opp) &&
           a.edges[x.edge].creased == b.edges[y.edge].creased &&
           (a.originLink(x.edge) == link) == (b.originLink(y.edge) == link);
}

bool isSameFace(const Mesh& a, const Mesh& b, Index face) {
    const Indices links = b.faceLinks(face);
    return a.faces[face] == b.faces[face] &&
           std::all_of(links.begin(), links.end(), [&](Index link) { return isSameSide(a, b, link); });
}

/// Every face that may have come, gone or changed, in ascending order.
Indices facesNearDifferences(const Mesh& before, const Mesh& after) {
    Indices faces;
    // Both sides are taken because `isSameSide` looks across the edge: a difference on one side
    // can change the verdict on the other.
    const auto addBothSides = [&](Index link) {
        for (const Index face : {after.face(link), after.face(after.opp(link))})
            if (face != kNone) faces.push_back(face);
    };
    before.faces.forEachDifference(after.faces, [&](Index face) { faces.push_back(face); });
    before.links.forEachDifference(after.links, addBothSides);
    // A crease is kept on the edge, so setting one may leave the face and link records as they
    // were.
    before.edges.forEachDifference(after.edges, [&](Index edge) { addBothSides(after.edges[edge].link); });
    // A face is usually reached through several links. The caller lists each candidate once and
    // relies on the ascending order.
    sortUnique(faces);
    return faces;
}

Indices facesAtMovedPoints(const Mesh& before, const Mesh& after) {
    Indices faces;
    before.points.forEachDifference(after.points, [&](Index vert) {
        // The faces around a vertex are read from the new surface, since the result speaks of
        // faces that are still there. Border links have no face to add.
        for (const Index link : after.ring(vert))
            if (!after.isBorderLink(link)) faces.push_back(after.face(link));
    });
    sortUnique(faces);
    return faces;
}

}  // namespace

morphels_Code morphels_ChainGroup_getChangedFaces(morphels_Chain* before, morphels_Chain* after,
                                                  morphels_Container removed, morphels_Container added,
                                                  morphels_Container changed, morphels_Container moved) {
    if (!morphels_ChainRefData_exists(before) || !morphels_ChainRefData_exists(after)) return morphels_kSurfaceGone;
    if (before->group != after->group) return morphels_kInvalidArgument;
    const Mesh& a = before->surface->mesh;
    const Mesh& b = after->surface->mesh;
    if (!a.isManifold() || !b.isManifold()) return morphels_kFailure;

    // Filled in the ascending order of the candidates, which the binary search below needs.
    Indices listed;
    const auto list = [&](morphels_Container container, Index face) {
        addRefs(container, after, Kind::Face, {&face, 1});
    };
    for (const Index face : facesNearDifferences(a, b)) {
        const bool was = a.exists(Kind::Face, face);
        const bool is = b.exists(Kind::Face, face);
        if (was && is && isSameFace(a, b, face)) continue;
        list(!is ? removed : was ? changed : added, face);
        listed.push_back(face);
    }
    // A face goes into one list at most: if one of its corners moved and one of its edges was
    // creased as well, it is in `changed` and not in `moved`.
    for (const Index face : facesAtMovedPoints(a, b))
        if (!std::binary_search(listed.begin(), listed.end(), face)) list(moved, face);
    return morphels_kSuccess;
}
