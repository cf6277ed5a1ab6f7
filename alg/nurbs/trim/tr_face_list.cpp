/*
 * Repairs and rearranges rings of trimmed faces. The main repair finds an edge that lacks a curve
 * it needs, deletes it together with its partner and searches again, until no such edge is left or
 * the face itself has gone. List heads are passed by reference because deleting a face can change
 * them. The other functions drop empty faces, cut partner links that lead out of a list, move
 * faces between lists and put boundary types in order.
 */
#include <quillory/tr_face_list.h>

#include "face_rings.h"

#include <nk/nk.h>
#include <quillory/tr_fix_curve.h>

using nk::ring;

namespace {

/// Repairs the curves of the face's edges up to the first edge that has to go, and returns that.
nk_tedge* findBadEdge(const nk_face* face, bool onPlane, int simplify) {
    for (nk_tedge* edge : trim::edgesOfFace(face)) {
        TR_fixBadCurve(edge->curve, simplify);
        // A curve that the repair left without splines is dropped, so that the pointer test below
        // counts it as missing.
        if (edge->curve && !edge->curve->first) nk_delete(&edge->curve);
        TR_fixBadCurve(edge->pcurve, simplify);
        const bool hasModelCurve = edge->curve || (edge->partner && edge->partner->curve);
        if ((onPlane && !hasModelCurve) || !edge->pcurve || !edge->pcurve->first) return edge;
    }
    return nullptr;
}

/// Deletes an edge, or the boundary or face of which it is all that is left. True when the face went.
bool removeEdge(nk_tedge* edge, nk_face*& list, nk_face* other) {
    nk_boundary* boundary = edge->boundary;
    nk_face* const face = boundary->face;
    if (nk::nextInRing(edge, edge)) {
        // The head moves to an edge that stays, or the boundary would point at a deleted one.
        if (boundary->first == edge) boundary->first = edge->prev;
        nk_db_te(&edge);
    } else if (nk::nextInRing(boundary, boundary)) {
        if (face->first == boundary) face->first = boundary->prev;
        nk_db_bnd(&boundary);
    } else {
        trim::deleteFace(face, list, other);
        return true;
    }
    return false;
}

}  // namespace

void TR_fixBadCurveForm(nk_curve* curve) {
    if (!curve || nk::ringSize(curve->first) < 2) return;
    for (nk_spline* spline : ring(curve->first)) nk_set_form_bs_value(spline, NK_OPEN);
}

void TR_fixBadFaceInListSimplify(nk_face** face, nk_face** list, nk_face** other, int simplify) {
    if (!face || !*face || !list || !*list) return;
    nk_face* const repaired = *face;
    nk_face* none = nullptr;
    nk_face*& elsewhere = other ? *other : none;
    const nk::Box box = nk::boxOf(repaired->surface);

    // The box test is true only for a surface of constant z, such as a parameter plane. The search
    // starts afresh after each deletion, since the ring it walked has changed.
    while (nk_tedge* edge = findBadEdge(repaired, box.max.z == box.min.z, simplify)) {
        if (nk_tedge* partner = edge->partner) {
            if (trim::ringHolds(*list, partner->boundary->face))
                removeEdge(partner, *list, elsewhere);
            else
                removeEdge(partner, elsewhere, *list);
        }
        // True means that `repaired` no longer exists, so the loop must not look at it again.
        if (removeEdge(edge, *list, elsewhere)) {
            // A caller who passed the head pointer for both keeps the rest of the list.
            if (face != list) *face = nullptr;
            return;
        }
    }
}

void TR_fixBadFaceInList(nk_face** face, nk_face** list, nk_face** other) {
    TR_fixBadFaceInListSimplify(face, list, other, 0);
}

void TR_fixEmptyFaces(nk_face** faces) {
    if (!faces) return;
    for (nk_face* face : nk::membersOf(*faces)) {
        if (face->first && face->first->first) continue;
        // Detached first, so that deleting the face cannot reach the surface.
        face->surface = nullptr;
        trim::deleteFace(face, *faces);
    }
}

void TR_isolateFaceList(nk_face* faces) {
    std::vector<nk_face*> members = nk::membersOf(faces);
    std::sort(members.begin(), members.end(), std::less());
    for (nk_tedge* edge : trim::edgesOfRing(faces)) {
        if (!edge->partner ||
            std::binary_search(members.begin(), members.end(), edge->partner->boundary->face, std::less()))
            continue;
        // Both marks are set before the cut, while the partner can still be reached through the
        // link.
        edge->mark = edge->partner->mark = NK_MARK_CUT;
        trim::cutPartnerLink(edge);
    }
}

void TR_moveFaceBetweenLists(nk_face* face, nk_face** from, nk_face** to) {
    if (!face || !from || !to) return;
    nk::removeFromRing(*from, face);
    nk::appendRing(*to, face);
}

int TR_nFaceInList(nk_face* faces) { return NKI_getNumberFacesinList(faces); }

// A lone boundary becomes the outer one. Among several, an outer head stays; otherwise the last
// outer boundary becomes the head, and the rest become inner. With none marked outer, the head
// keeps its type.
void TR_verifyFaceLoopTopology(nk_face* faces) {
    for (nk_face* face : ring(faces)) {
        const std::vector<nk_boundary*> boundaries = nk::membersOf(face->first);
        if (boundaries.size() == 1) face->first->type = NK_OUTER;
        if (boundaries.size() < 2) continue;
        if (face->first->type != NK_OUTER) {
            for (nk_boundary* boundary : boundaries)
                if (boundary->type == NK_OUTER) face->first = boundary;
        }
        for (nk_boundary* boundary : boundaries)
            if (boundary != face->first) boundary->type = NK_INNER;
    }
}
