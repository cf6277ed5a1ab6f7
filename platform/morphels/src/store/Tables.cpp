/*
 * Turns a mesh into flat lists and builds one from such lists or from polygon corners. Both ways
 * in end in `assemble`, which indexes the records without range checks, so its callers must first
 * establish that they hold together: `meshFromTables` tests every record, while `meshFromPolygons`
 * creates the records itself and gives each an opposite through `pairLinks`. A failed check yields
 * no mesh, never a partial one.
 */
#include "store/Tables.h"

namespace morphels {
namespace {

// The weight needs its own test: `cartesian` divides by 1 when it is 0, so a hole would still come
// out finite.
bool isUsablePoint(const Tables& tables, Index vert) {
    return vert < tables.points.size() && tables.points[vert].w != 0 && isFinite(cartesian(tables.points[vert]));
}

bool isConsistent(const Tables& tables, Index index) {
    const auto& links = tables.links;
    const Tables::LinkRecord link = links[index];
    if (link.vert == kNone) return link.opp == kNone && link.prev == kNone && link.next == kNone;
    // The range test must precede the lookups below, which use these three as indices.
    if (!isUsablePoint(tables, link.vert) || std::max({link.opp, link.prev, link.next}) >= links.size()) return false;
    // A link runs from its own vertex to that of its next, and its opposite runs back. For a link
    // from 4 to 7, both next and opposite must therefore start at 7. The last test refuses an edge
    // from a vertex to itself, and with it a link that is its own opposite.
    return links[link.opp].opp == index && links[link.prev].next == index && links[link.next].prev == index &&
           links[link.opp].vert == links[link.next].vert && links[link.opp].vert != link.vert;
}

/// Each link's face; nothing when two faces share a loop or one has fewer than three sides.
std::optional<Indices> facesOfLinks(const Tables& tables) {
    Indices faces(tables.links.size(), kNone);
    for (Index face = 0; face < tables.faceLinks.size(); ++face) {
        Index link = tables.faceLinks[face];
        if (link == kNone) continue;
        if (link >= faces.size() || tables.links[link].vert == kNone) return {};
        int sides = 0;
        // Stops at the first labelled link, normally the one it began with. A second face on the
        // same loop stops at once with 0 sides and is refused below.
        for (; faces[link] == kNone; link = tables.links[link].next, ++sides) faces[link] = face;
        if (sides < 3) return {};
    }
    return faces;
}

/// The order of the border links is derived, not read.
std::optional<Mesh> assemble(const Tables& tables) {
    const std::optional<Indices> faces = facesOfLinks(tables);
    if (!faces) return {};
    Mesh mesh;
    for (Index index = 0; index < tables.links.size(); ++index) {
        const Tables::LinkRecord link = tables.links[index];
        if (link.vert == kNone) continue;
        // An edge needs a face on at least one side.
        if ((*faces)[index] == kNone && (*faces)[link.opp] == kNone) return {};
        // Vertices arise only from links, so a point that no link starts from becomes a hole.
        if (!mesh.exists(Kind::Vert, link.vert)) {
            mesh.verts.put(link.vert, {.alive = true});
            mesh.points.set(link.vert, cartesian(tables.points[link.vert]));
        }
        // The lower link of a pair adds the edge and the higher one finds it there: of links 2 and
        // 5, 2 adds it and 5 asks 2.
        const Index edge = index < link.opp ? mesh.edges.add({index}) : mesh.edge(link.opp);
        // Next goes before prev here, the reverse of `LinkRecord`.
        mesh.links.put(index, {link.vert, link.opp, link.next, link.prev, (*faces)[index], edge});
        mesh.attach(index);
    }
    for (Index face = 0; face < tables.faceLinks.size(); ++face)
        if (tables.faceLinks[face] != kNone) mesh.faces.put(face, {tables.faceLinks[face]});
    // The ends come from the list lengths, so that holes at the tail keep their indices too.
    mesh.verts.end = static_cast<Index>(tables.points.size());
    mesh.links.end = static_cast<Index>(tables.links.size());
    mesh.faces.end = static_cast<Index>(tables.faceLinks.size());
    for (const Index vert : mesh.all(Kind::Vert)) {
        mesh.relinkBorder(vert);
        mesh.retest(vert);
    }
    return mesh;
}

/// Between any two vertices, pairs the first link with the first that runs against it; others get a border link.
void pairLinks(std::vector<Tables::LinkRecord>& links) {
    std::vector<std::pair<std::uint64_t, Index>> byEnds;
    byEnds.reserve(links.size());
    for (Index link = 0; link < links.size(); ++link) {
        // Sorting the ends gives both directions one key: 3 to 7 and 7 to 3 both become 3 << 32 |
        // 7. Ties then sort by link index.
        const auto [low, high] = std::minmax(links[link].vert, links[links[link].next].vert);
        byEnds.emplace_back(std::uint64_t{low} << 32 | high, link);
    }
    std::sort(byEnds.begin(), byEnds.end());
    for (std::size_t start = 0, i = 1; i < byEnds.size(); ++i) {
        if (byEnds[i].first != byEnds[start].first) start = i;
        const Index a = byEnds[start].second;
        const Index b = byEnds[i].second;
        // With links 1 and 4 from 3 to 7 and link 6 from 7 to 3, 4 is passed over for running the
        // same way as 1, and 6 is paired with 1. Link 4 gets a border link below.
        if (links[a].opp != kNone || links[a].vert == links[b].vert) continue;
        links[a].opp = b;
        links[b].opp = a;
    }
    // `byEnds` still has the original count, so the border links appended here are not visited.
    for (Index link = 0; link < byEnds.size(); ++link) {
        if (links[link].opp != kNone) continue;
        links[link].opp = static_cast<Index>(links.size());
        links.push_back({links[links[link].next].vert, link});
    }
}

}  // namespace

Tables tablesOf(const Mesh& mesh) {
    Tables tables;
    // Holes are written as well, which keeps each list position equal to the mesh index.
    for (Index vert = 0; vert < mesh.verts.end; ++vert)
        tables.points.push_back(mesh.exists(Kind::Vert, vert) ? asPoint(mesh.points[vert]) : morphels_Point{});
    for (Index index = 0; index < mesh.links.end; ++index) {
        const Link link = mesh.links[index];
        tables.links.push_back({link.vert, link.opp, link.prev, link.next});
    }
    for (Index face = 0; face < mesh.faces.end; ++face) tables.faceLinks.push_back(mesh.faces[face].link);
    return tables;
}

std::optional<Mesh> meshFromTables(const Tables& tables) {
    for (Index link = 0; link < tables.links.size(); ++link)
        if (!isConsistent(tables, link)) return {};
    return assemble(tables);
}

std::optional<Mesh> meshFromPolygons(std::vector<morphels_Point> points, IndexSpan faceVerts, IndexSpan faceSizes) {
    Tables tables{std::move(points), {}, {}};
    for (const Index size : faceSizes) {
        // Each corner makes one link, so `first` is also the face's offset in `faceVerts`.
        const auto first = static_cast<Index>(tables.links.size());
        if (size < 3 || size > faceVerts.size() - first) return {};
        tables.faceLinks.push_back(first);
        for (Index i = 0; i < size; ++i) {
            const Index vert = faceVerts[first + i];
            // For a triangle with `first` 6, corner 2 has next 6 and prev 7. Adding `size` below
            // keeps corner 0 from going under zero.
            const Index next = first + (i + 1) % size;
            if (!isUsablePoint(tables, vert) || vert == faceVerts[next]) return {};
            tables.links.push_back({vert, kNone, first + (i + size - 1) % size, next});
        }
    }
    // Corners left over after the last face are refused.
    if (tables.links.size() != faceVerts.size()) return {};
    pairLinks(tables.links);
    return assemble(tables);
}

}  // namespace morphels
