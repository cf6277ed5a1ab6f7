#include <quillory/tr_face_list.h>

#include "face_rings.h"

#include <nk/edge_sides.h>
#include <nk/face_queries.h>
#include <nk/nk.h>

using nk::link;
using nk::ring;

namespace {

/// Whether an edge and its partner are one cut through the domain. The two sides of a seam are not, and neither are
/// edges of unrelated surfaces.
bool isInterior(const nk_tedge* edge) {
    const nk_tedge* partner = edge->partner;
    if (!partner || partner->partner != edge || nk_te_on_srf_e(edge, edge->boundary->face->surface) != -1) return false;
    const double gap =
        std::max(edge->pcurveTolerance, partner->pcurveTolerance) + 1e-3 * nk::boxOf(edge->boundary).diagonal();
    return nk::boxOf(edge->pcurve).overlaps(nk::boxOf(partner->pcurve), gap);
}

/// Deletes an edge and its partner, leading what came before each on to what came after the other.
/// Returns a member of each of the one or two rings that are left; null where there is none.
std::pair<nk_tedge*, nk_tedge*> dissolve(nk_tedge* edge) {
    nk_tedge* partner = edge->partner;
    for (nk_tedge* member : {edge, partner})
        if (!member->next) link(member, member);
    nk_tedge* const beforeEdge = edge->prev;
    link(partner->prev, edge);
    link(beforeEdge, partner);

    const auto remove = [&](nk_tedge* member) {
        nk_tedge* const next = member->next;
        nk::unlink(member);
        return next == edge || next == partner ? nullptr : next;
    };
    // Each of the two now follows the other's predecessor, so unlinking them makes the new joints.
    nk_tedge* const afterEdge = remove(edge);
    nk_tedge* const afterPartner = remove(partner);
    edge->boundary = partner->boundary = nullptr;
    nk_db_te(&edge);
    nk_db_te(&partner);
    return {afterEdge, afterPartner};
}

/// Makes `boundary` the owner of the ring of `edges`, or deletes it when there are none.
void refill(nk_boundary* boundary, nk_tedge* edges) {
    boundary->first = edges;
    if (!edges) return nk_db_bnd(&boundary);
    for (nk_tedge* edge : ring(edges)) edge->boundary = boundary;
    nk_box(boundary);
}

void removeSlit(nk_tedge* edge, nk_face*& faces) {
    nk_boundary* const boundary = edge->boundary;
    nk_face* const face = boundary->face;
    const bool wasFirst = face->first == boundary;
    const auto [ahead, behind] = dissolve(edge);
    refill(boundary, behind ? behind : ahead);

    if (!ahead && !behind && wasFirst) {
        face->surface = nullptr;
        trim::deleteFace(face, faces);
    } else if (ahead && behind) {
        // The slit was a bridge between two loops.
        nk_boundary* const parted = nk_bld_bnd(boundary->next, boundary, face, NK_INNER, ahead);
        nk_box(parted);
        if (boundary->type == NK_INNER || nk_q_bnd_type(parted) != NK_OUTER) return;
        parted->type = NK_OUTER;
        boundary->type = NK_INNER;
        face->first = parted;
    }
}

/// Merges the partner's face into the edge's. Other edges that the two shared become slits.
void mergeAcross(nk_tedge* edge, nk_face*& faces) {
    nk_boundary* const kept = edge->boundary;
    nk_boundary* const absorbed = edge->partner->boundary;
    nk_face* const face = kept->face;
    nk_face* const other = absorbed->face;

    // A face that lies in a hole of the other leaves what remains of that hole.
    if (absorbed->type == NK_INNER) kept->type = NK_INNER;
    nk::appendRing(face->first, std::exchange(other->first, nullptr));
    for (nk_boundary* boundary : ring(face->first)) boundary->face = face;

    const auto [ahead, behind] = dissolve(edge);
    refill(absorbed, nullptr);
    refill(kept, ahead ? ahead : behind);
    for (nk_boundary* boundary : nk::membersOf(face->first))
        if (boundary->type == NK_OUTER) face->first = boundary;
    for (nk_tedge* twin : trim::edgesOfFace(face))
        if (twin->partner && twin->partner->boundary == twin->boundary && isInterior(twin)) twin->mark = NK_MARK_TWIN;

    trim::deleteFace(other, faces);
    nk_box(face);
}

/// Makes the first change that the list calls for; false when there is none.
bool mergeOnce(nk_face*& faces, bool slitsOnly) {
    for (nk_tedge* edge : trim::edgesOfRing(faces)) {
        if (!edge->partner) continue;
        const nk_boundary* beyond = edge->partner->boundary;
        if (beyond == edge->boundary && isInterior(edge)) {
            removeSlit(edge, faces);
            return true;
        }
        if (!slitsOnly && beyond->face != edge->boundary->face && trim::ringHolds(faces, beyond->face) &&
            isInterior(edge)) {
            mergeAcross(edge, faces);
            return true;
        }
    }
    return false;
}

}  // namespace

void TR_mergeFacesOnSurface(nk_face** faces, bool slitsOnly) {
    while (faces && mergeOnce(*faces, slitsOnly)) continue;
}
