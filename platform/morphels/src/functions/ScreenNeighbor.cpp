/*
 * Finds the neighbour of an element that lies most nearly in a given direction on the screen. The
 * mesh's connections supply the candidates, their centres are projected, and the one at the
 * smallest angle to the direction wins, however far away it is. The given index comes back when
 * the direction is unknown, the element has no place on the screen or no candidate fits.
 */
#include <morphels/queries.h>

#include <optional>

#include "Handles.h"

using namespace morphels;

namespace {

/// Vertices across an edge, faces across an edge, and edges that share a vertex or a face.
Indices neighbours(const Mesh& mesh, Kind kind, Index index) {
    Indices found;
    if (kind == Kind::Face) {
        for (const Index link : mesh.faceLinks(index)) found.push_back(mesh.face(mesh.opp(link)));
    } else if (kind == Kind::Edge) {
        // Taking both links of the edge covers the rings of its two ends and the faces on its two
        // sides.
        for (const Index side : {mesh.edges[index].link, mesh.opp(mesh.edges[index].link)}) {
            for (const Index link : mesh.ring(mesh.from(side))) found.push_back(mesh.edge(link));
            // There is no face on this side to walk round.
            if (mesh.isBorderLink(side)) continue;
            for (const Index link : mesh.loop(side)) found.push_back(mesh.edge(link));
        }
    } else {
        for (const Index link : mesh.ring(index)) found.push_back(mesh.to(link));
    }
    // Faces across a border come out as kNone and must go before anyone asks for their centre.
    std::erase(found, kNone);
    sortUnique(found);
    return found;
}

/// In the plane z = 0; nothing for a point in the plane of the eye.
std::optional<Vec3> project(const Vec3& p, const double* m) {
    // The point is a row vector with w = 1, so the matrix is read down its columns, four entries
    // apart.
    const auto column = [&](int c) { return p.x * m[c] + p.y * m[4 + c] + p.z * m[8 + c] + m[12 + c]; };
    const Vec3 screen = Vec3{column(0), column(1), 0} / column(3);
    return isFinite(screen) ? std::optional(screen) : std::nullopt;
}

}  // namespace

Index morphels_CFnSelect_selectScreenNeighbor(const morphels_Surface* surface, Index index, Kind type,
                                              std::uint32_t direction, const double* projection, std::uint32_t) {
    // Indexed by `direction`: 0 and 1 go down and up the x axis, 2 and 3 up and down the y axis.
    constexpr Vec3 kDirections[] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const Mesh& mesh = surface->mesh;
    const std::optional<Vec3> start = project(mesh.centre(type, index), projection);
    if (!start || direction >= std::size(kDirections)) return index;
    Index best = index;
    // Rounding must not make a neighbour of what lies square to the direction.
    double bestCosine = 1e-6;
    for (const Index other : neighbours(mesh, type, index)) {
        const std::optional<Vec3> end = project(mesh.centre(type, other), projection);
        // Both vectors have length 1, so only the angle counts: towards +x, an offset of (3, 1)
        // scores 0.95 and beats (1, 1) with 0.71. A candidate with no place on the screen scores
        // 0, below the starting threshold.
        const double cosine = end ? dot(unit(*end - *start), kDirections[direction]) : 0;
        if (cosine <= bestCosine) continue;
        best = other;
        bestCosine = cosine;
    }
    return best;
}

Index morphels_CFnSelect_selectScreenNeighbor_edge(const morphels_Surface* surface, Index edge, std::uint32_t direction,
                                                   const double* projection, std::uint32_t, std::uint32_t flags) {
    return morphels_CFnSelect_selectScreenNeighbor(surface, edge, Kind::Edge, direction, projection, flags);
}
