/*
 * Builds, frees and copies the topology of trimmed shells: a shell holds faces, a face holds
 * boundaries and a surface, and a boundary holds trim edges. Members of one owner form a ring and
 * point back to the owner, so creation enrols them and destruction withdraws them. Edges where
 * faces meet can be partners, and one of the two may hold the model curve for both; freeing and
 * copying therefore take care that the remaining edge still has a curve. Copying collects a map
 * from source edges to copies and sets partners after the faces are done.
 */
#include <nk/build_topology.h>
#include <nk/tolerances.h>

#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "records/storage.h"

using namespace nk;

namespace {

/// Links a new member into its ring, or, without neighbours, to the end of its owner's.
template <class T, class Owner>
T* enrol(T* member, T* next, T* prev, Owner* owner) {
    // A given neighbour already puts the member in the owner's ring, so the steps below add it
    // just when there is none. An owner without members takes the new one as its first.
    linkBetween(member, next, prev);
    if (owner && !owner->first)
        owner->first = member;
    else if (owner && !next && !prev)
        appendRing(owner->first, member);
    return member;
}

template <class T, class Owner>
void withdraw(T* member, Owner* owner) {
    // Going through `owner->first` lets the removal move that pointer on when it names the member
    // being withdrawn.
    if (owner)
        removeFromRing(owner->first, member);
    else
        unlink(member);
}

using EdgeCopies = std::unordered_map<const nk_tedge*, nk_tedge*>;

void copyBoundary(const nk_boundary& boundary, nk_face* owner, EdgeCopies& edges) {
    nk_boundary* loop = nk_bld_bnd(nullptr, nullptr, owner, boundary.type, nullptr);
    loop->box = boundary.box;
    for (const nk_tedge* edge : ring(boundary.first)) {
        nk_tedge* copy = nk_bld_te(nullptr, nullptr, loop, nk_crv_copy(edge->curve), nk_crv_copy(edge->pcurve));
        copy->tolerance = edge->tolerance;
        copy->reversed = edge->reversed;
        copy->mark = edge->mark;
        copy->prepared = edge->prepared;
        copy->pcurveTolerance = edge->pcurveTolerance;
        // The partner may sit on a face that is not copied yet, so the pair is recorded now and
        // joined later by `pairCopies`.
        edges[edge] = copy;
    }
}

void pairCopies(const EdgeCopies& edges) {
    for (const auto& [edge, copy] : edges) {
        if (!edge->partner) continue;
        // Both edges were copied, so the copies become partners; the other side is set when its
        // own entry comes up.
        if (const auto partner = edges.find(edge->partner); partner != edges.end()) {
            copy->partner = partner->second;
        } else if (!copy->curve) {
            // The partner stays outside the copied set, so an edge that relied on its curve gets a
            // copy of that curve. Partners run in opposite directions, hence the flipped flag: a
            // partner with `reversed` 0 gives 1 here.
            copy->curve = nk_crv_copy(edge->partner->curve);
            copy->reversed = !edge->partner->reversed;
        }
    }
}

}  // namespace

nk_tedge* nk_bld_te(nk_tedge* next, nk_tedge* prev, nk_boundary* boundary, nk_curve* curve, nk_curve* pcurve) {
    auto* edge = allocateObject<nk_tedge>(NK_ID_TRIM_EDGE);
    edge->boundary = boundary;
    edge->curve = curve;
    edge->pcurve = pcurve;
    edge->tolerance = edge->pcurveTolerance = NK_tol_dist;
    return enrol(edge, next, prev, boundary);
}

nk_boundary* nk_bld_bnd(nk_boundary* next, nk_boundary* prev, nk_face* face, int type, nk_tedge* edges) {
    auto* boundary = allocateObject<nk_boundary>(NK_ID_BOUNDARY);
    boundary->face = face;
    boundary->type = type;
    boundary->first = edges;
    // `edges` is a finished ring that the boundary adopts whole, so its members need their back
    // pointers set.
    for (nk_tedge* edge : ring(edges)) edge->boundary = boundary;
    return enrol(boundary, next, prev, face);
}

nk_face* nk_bld_face(nk_face* next, nk_face* prev, nk_shell* shell, nk_surface* surface, nk_boundary* boundaries) {
    static std::atomic<unsigned long long> serials{0};
    auto* face = allocateObject<nk_face>(NK_ID_FACE);
    // Serials start at 1, and the atomic counter keeps them distinct when faces are built on
    // several threads.
    face->serial = ++serials;
    face->shell = shell;
    face->surface = surface;
    face->first = boundaries;
    for (nk_boundary* boundary : ring(boundaries)) boundary->face = face;
    return enrol(face, next, prev, shell);
}

nk_shell* nk_bld_sh(nk_shell* next, nk_shell* prev, int type, int closed, nk_face* faces) {
    auto* shell = allocateObject<nk_shell>(NK_ID_SHELL);
    shell->type = type;
    shell->closed = closed;
    shell->first = faces;
    for (nk_face* face : ring(faces)) face->shell = shell;
    return linkBetween(shell, next, prev);
}

void nk_db_te(nk_tedge** edge) {
    nk_tedge* doomed = take(edge);
    if (!doomed) return;
    withdraw(doomed, doomed->boundary);
    // The surviving partner must not keep a pointer to the freed edge. If it has no curve it
    // inherits this one with the direction flipped, and `take` clears the pointer so that the
    // `nk_db_crv` below does not free the curve handed over.
    if (nk_tedge* partner = doomed->partner; partner && partner->partner == doomed) {
        partner->partner = nullptr;
        if (!partner->curve && doomed->curve) {
            partner->curve = take(&doomed->curve);
            partner->reversed = !doomed->reversed;
        }
    }
    nk_db_crv(&doomed->curve);
    nk_db_crv(&doomed->pcurve);
    MA_free(doomed);
}

void nk_db_bnd(nk_boundary** boundary) {
    nk_boundary* doomed = take(boundary);
    if (!doomed) return;
    withdraw(doomed, doomed->face);
    for (nk_tedge* edge : membersOf(doomed->first)) {
        // With the owner cleared, `nk_db_te` merely unlinks the edge and leaves the boundary being
        // freed alone.
        edge->boundary = nullptr;
        nk_db_te(&edge);
    }
    MA_free(doomed);
}

void nk_db_face(nk_face** face) {
    nk_face* doomed = take(face);
    if (!doomed) return;
    withdraw(doomed, doomed->shell);
    for (nk_boundary* boundary : membersOf(doomed->first)) {
        boundary->face = nullptr;
        nk_db_bnd(&boundary);
    }
    // The surface goes with the face, so faces that share one must be freed together through
    // `nk_db_face_l`.
    nk_db_srf(&doomed->surface);
    MA_free(doomed);
}

void nk_db_face_l(nk_face** faces) {
    const std::vector<nk_face*> doomed = membersOf(take(faces));
    std::unordered_set<const nk_surface*> surfaces;
    for (nk_face* face : doomed)
        if (!surfaces.insert(face->surface).second) face->surface = nullptr;
    for (nk_face* face : doomed) nk_db_face(&face);
}

void nk_db_sh(nk_shell** shell) {
    nk_shell* doomed = take(shell);
    if (!doomed) return;
    unlink(doomed);
    nk_db_face_l(&doomed->first);
    // The record goes last because each face still follows its shell pointer while being
    // withdrawn.
    MA_free(doomed);
}

int NKI_getNumberFacesinList(const nk_face* faces) { return ringSize(faces); }

nk_surface* nk_srf_of_face(const nk_face* face) { return face ? face->surface : nullptr; }

nk_face* nk::copyFaces(std::span<nk_face* const> faces, bool copySurfaces) {
    nk_face* copies = nullptr;
    EdgeCopies edges;
    std::unordered_map<const nk_surface*, nk_surface*> surfaces;
    for (const nk_face* face : faces) {
        // A reference into the map, so the assignment below also records the surface for later
        // faces: two faces on S share one copy. Without `copySurfaces` the new faces point at the
        // source's own surfaces, and freeing both sets would free those twice.
        nk_surface*& surface = surfaces[face->surface];
        if (!surface) surface = copySurfaces ? nk_srf_copy(face->surface) : face->surface;
        nk_face* copy = nk_bld_face(nullptr, nullptr, nullptr, surface, nullptr);
        copy->box = face->box;
        appendRing(copies, copy);
        for (const nk_boundary* boundary : ring(face->first)) copyBoundary(*boundary, copy, edges);
    }
    // Runs after the last face, when the map holds the copy of each edge that a partner may refer
    // to.
    pairCopies(edges);
    return copies;
}
