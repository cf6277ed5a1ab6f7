#pragma once

// What the trimming functions share.

#include <nk/build.h>
#include <nk/objects.h>
#include <nk/records.h>
#include <nk/ring.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace trim {

/// Edge tolerances while faces lie on the parameter plane, and once they are finished.
inline constexpr double kSplitTolerance = 1e-6;
inline constexpr double kFinishedTolerance = 0.001;

inline std::vector<nk_tedge*> edgesOfFace(const nk_face* face) {
    std::vector<nk_tedge*> edges;
    for (const nk_boundary* boundary : nk::ring(face->first))
        for (nk_tedge* edge : nk::ring(boundary->first)) edges.push_back(edge);
    return edges;
}

inline std::vector<nk_tedge*> edgesOfRing(nk_face* faces) {
    std::vector<nk_tedge*> edges;
    for (const nk_face* face : nk::ring(faces))
        for (nk_tedge* edge : edgesOfFace(face)) edges.push_back(edge);
    return edges;
}

inline bool ringHolds(nk_face* faces, const nk_face* face) {
    for (const nk_face* member : nk::ring(faces))
        if (member == face) return true;
    return false;
}

/// Takes a face out of `list` and deletes it, with its surface unless a face of `list` or `other` still uses that.
inline void deleteFace(nk_face* face, nk_face*& list, nk_face* other = nullptr) {
    if (face->shell && face->shell->first == face) face->shell->first = nk::nextInRing(face, face);
    nk::removeFromRing(list, face);
    for (nk_face* faces : {list, other})
        for (const nk_face* user : nk::ring(faces))
            if (user->surface == face->surface) face->surface = nullptr;
    nk_delete(&face);
}

/// Parts an edge from its partner; whichever borrowed the model curve gets a copy.
inline void cutPartnerLink(nk_tedge* edge) {
    nk_tedge* const partner = std::exchange(edge->partner, nullptr);
    if (!partner) return;
    partner->partner = nullptr;
    if (!edge->curve) edge->curve = nk_crv_copy(partner->curve);
    if (!partner->curve) partner->curve = nk_crv_copy(edge->curve);
}

/// The plane whose point at (u, v) is (u, v, 0).
nk_surface* parameterPlane(const nk::Rect& domain);

}  // namespace trim
