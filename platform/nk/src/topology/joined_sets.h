#pragma once

#include <nk/records.h>
#include <nk/ring.h>

#include <span>
#include <unordered_map>

#include "disjoint_sets.h"

namespace nk {

/// The faces, by their places in the list, as their partner edges join them. Any of them may be null.
inline DisjointSets joinedSets(std::span<const nk_face* const> faces) {
    std::unordered_map<const nk_face*, int> places;
    for (int face = 0; face < std::ssize(faces); ++face)
        if (faces[face]) places.emplace(faces[face], face);
    DisjointSets sets(faces.size());
    for (int face = 0; face < std::ssize(faces); ++face) {
        for (const nk_boundary* boundary : ring(faces[face] ? faces[face]->first : nullptr)) {
            for (const nk_tedge* edge : ring(boundary->first)) {
                if (!edge->partner || !edge->partner->boundary) continue;
                if (const auto beyond = places.find(edge->partner->boundary->face); beyond != places.end())
                    sets.unite(face, beyond->second);
            }
        }
    }
    return sets;
}

}  // namespace nk
