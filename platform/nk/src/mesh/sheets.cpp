/*
 * Thins out mesh edges that more than two triangles share. Each round lists the triangle sides at
 * outlines, sorts them so that those on one edge lie together, and halves an opposed pair on a
 * crowded edge. Both halved triangles get a new vertex with the same id, so they stay joined to
 * each other and leave the old edge to the rest.
 */
#include "sheets.h"

#include <set>

namespace nk::mesh {
namespace {

/// One side of one triangle.
struct Side {
    std::pair<int, int> ends;  ///< The ids, ascending.
    bool ascends;
    int face, triangle, corner;
    int apex;
};

/// Sorted by their ends.
std::vector<Side> sidesAtOutlines(std::span<const FaceMesh> meshes) {
    std::vector<Side> sides;
    for (int face = 0; face < std::ssize(meshes); ++face) {
        const FaceMesh& mesh = meshes[face];
        for (int triangle = 0; triangle < std::ssize(mesh.triangles); ++triangle) {
            const auto vertex = [&](int k) -> const MeshVertex& {
                return mesh.vertices[mesh.triangles[triangle][k % 3]];
            };
            for (int k = 0; k < 3; ++k) {
                const int from = vertex(k).id, to = vertex(k + 1).id, apex = vertex(k + 2).id;
                if ((vertex(k).edge || vertex(k + 1).edge) && from != to && to != apex && apex != from)
                    sides.push_back({std::minmax(from, to), from < to, face, triangle, k, apex});
            }
        }
    }
    std::stable_sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.ends < b.ends; });
    return sides;
}

/// Two of the sides on one edge that run against each other, if possible of one face and not back to back.
std::pair<const Side*, const Side*> pairAmong(std::span<const Side> sides) {
    std::pair<const Side*, const Side*> best{};
    int bestMerit = -1;
    for (const Side& a : sides) {
        for (const Side& b : sides) {
            // Differing apexes weigh 2 and a common face 1. The apex counts more because halving
            // joins the new point to each apex: with a shared one, four triangles would meet on
            // that new edge.
            const int merit = 2 * (a.apex != b.apex) + (a.face == b.face);
            if (!a.ascends || b.ascends || merit <= bestMerit) continue;
            best = {&a, &b};
            bestMerit = merit;
        }
    }
    return best;
}

void halve(FaceMesh& mesh, const Side& side, int id) {
    const int next = (side.corner + 1) % 3;
    std::array<int, 3> second = mesh.triangles[side.triangle];
    const MeshVertex a = mesh.vertices[second[side.corner]];
    const MeshVertex b = mesh.vertices[second[next]];
    // For corner 0, triangle (a, b, c) becomes (a, m, c) and (m, b, c), so both halves keep the
    // winding.
    second[side.corner] = mesh.triangles[side.triangle][next] = static_cast<int>(mesh.vertices.size());
    mesh.triangles.push_back(second);
    // At least one end has an edge, so the new vertex inherits one, and the next round examines
    // the sides around it too.
    mesh.vertices.push_back({0.5 * (a.point + b.point), normalized(a.normal + b.normal), 0.5 * (a.uv + b.uv),
                             a.edge ? a.edge : b.edge, id});
}

/// Returns whether any edge was halved.
bool halveCrowdedEdges(std::span<FaceMesh> meshes, int& nextId) {
    const std::vector<Side> sides = sidesAtOutlines(meshes);
    std::set<std::pair<int, int>> changed;
    for (auto begin = sides.begin(), end = begin; begin != sides.end(); begin = end) {
        end = std::find_if(begin, sides.end(), [&](const Side& side) { return side.ends != begin->ends; });
        if (end - begin <= 2) continue;
        const auto [a, b] = pairAmong({begin, end});
        // The list describes the triangles as they were before this round, so one that has been
        // halved must wait until the next round lists it afresh.
        if (!a || changed.contains({a->face, a->triangle}) || changed.contains({b->face, b->triangle})) continue;
        for (const Side* side : {a, b}) {
            halve(meshes[side->face], *side, nextId);
            changed.emplace(side->face, side->triangle);
        }
        ++nextId;
    }
    return !changed.empty();
}

}  // namespace

void separateSheets(std::span<FaceMesh> meshes, int& nextId) {
    constexpr int kRounds = 16;
    // Ends early with the first round that halves nothing.
    for (int round = 0; round < kRounds && halveCrowdedEdges(meshes, nextId); ++round) continue;
}

}  // namespace nk::mesh
