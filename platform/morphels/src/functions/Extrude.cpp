/*
 * Extrudes faces or border edges in two phases, with a morphels_FnExtrude carrying the state
 * between them. The extrude calls change only the connectivity: the lifted part stays in place,
 * joined by walls without height, and its sources and leading vertices are recorded.
 * offsetExtrusionSym then moves those vertices, and each further call adds another step. With
 * symmetry on, the sources include the images, while the leaders come from the elements as given.
 */
#include <unordered_map>
#include <unordered_set>

#include "Handles.h"
#include "Lists.h"
#include "functions/Extrusion.h"
#include "store/Symmetry.h"

using namespace morphels;

namespace {

/// A side of the extruded region, and the edge that it is lifted from.
struct Wall {
    Index capLink;
    Index baseFrom;
    Index baseTo;
    /// The link of the neighbouring face; none along a border.
    Index outerLink;
};

void extrudeFaces(Editor& editor, IndexSpan faces) {
    const Mesh& mesh = editor.mesh();
    const std::unordered_set<Index> region(faces.begin(), faces.end());
    std::vector<Wall> walls;
    // The walls are gathered before the first edit, since cuts and splits change the ends and
    // opposites of links.
    for (const Index face : faces) {
        for (const Index link : mesh.faceLinks(face)) {
            const Index outer = mesh.opp(link);
            // An edge inside the region gets no wall. Two quads side by side have eight links; the
            // two on their shared edge are skipped, which leaves six walls.
            if (region.count(mesh.face(outer))) continue;
            walls.push_back({link, mesh.from(link), mesh.to(link), mesh.isBorderLink(outer) ? kNone : outer});
        }
    }
    for (const Wall& wall : walls) editor.cutEdge(wall.capLink);
    // Each wall starts one sector of the region at its vertex, so regions that only touch there come apart.
    for (const Wall& wall : walls) editor.splitVertex(wall.capLink);
    for (const Wall& wall : walls) {
        const bool creased = mesh.edges[mesh.edge(wall.capLink)].creased;
        // The wall takes over the free links that the cut left opposite outerLink and capLink. Its
        // base needs the recorded vertices, because the ends of capLink now belong to the lifted
        // region.
        const Index face = editor.addFace(std::array<Editor::Corner, 4>{{
            {wall.baseFrom, mesh.opp(wall.outerLink)},
            {wall.baseTo},
            {mesh.to(wall.capLink), mesh.opp(wall.capLink)},
            {mesh.from(wall.capLink)},
        }});
        // A crease stays behind on the base edge, and the lifted edge starts without one.
        editor.setEdgeCrease(mesh.edge(mesh.faces[face].link), creased);
        editor.setEdgeCrease(mesh.edge(wall.capLink), false);
    }
}

/// Returns the new outer edge of each border edge.
Indices extrudeEdges(Editor& editor, IndexSpan edges) {
    const Mesh& mesh = editor.mesh();
    // The new vertex before each border link; neighbours share theirs.
    std::unordered_map<Index, Index> copies;
    const auto copyBefore = [&](Index link) {
        // The key is a link and not a vertex, so two borders that touch at a vertex get a copy
        // each. Two consecutive edges of a longer border make three copies, as the second quad
        // finds the middle one here.
        const auto [entry, isNew] = copies.emplace(link, kNone);
        if (isNew) entry->second = editor.addVertex(mesh.points[mesh.from(link)]);
        return entry->second;
    };
    // All corners are fixed before the first face is added, since a new face changes which link
    // comes next along the border.
    std::vector<std::array<Editor::Corner, 4>> quads;
    for (const Index edge : edges) {
        const Index link = mesh.borderLink(edge);
        const Index start = copyBefore(link);
        quads.push_back({{{mesh.from(link), link}, {mesh.to(link)}, {copyBefore(mesh.next(link)), kNone}, {start}}});
    }
    Indices outerEdges;
    // Side 2 runs from copy to copy and is the outer one. The result keeps the order of `edges`,
    // on which the correspondence relies.
    for (const auto& quad : quads) outerEdges.push_back(mesh.edge(mesh.faceLinks(editor.addFace(quad))[2]));
    return outerEdges;
}

/// Where a vertex and its image were both given, the one on the normal's side of the mirrors leads.
void setLeaders(morphels_FnExtrude& extrusion, const Mesh& mesh, Indices verts) {
    const auto mirrorsBehind = [&](Index vert) {
        return std::count_if(mesh.reflections.begin(), mesh.reflections.end(), [&](const Reflection& r) {
            return r.isMirror() && dot(mesh.points[vert] - r.origin, r.axis) < -r.tolerance;
        });
    };
    // With a mirror through the origin and its normal along x, a vertex at x = 2 counts 0 and one
    // at x = -2 counts 1, so the first leads. Ties keep their given order.
    std::stable_sort(verts.begin(), verts.end(), [&](Index a, Index b) { return mirrorsBehind(a) < mirrorsBehind(b); });
    extrusion.leadingVerts = std::move(verts);
}

Indices sourcesOf(const Mesh& mesh, Kind kind, Indices given, bool symmetric) {
    if (symmetric) return closure(mesh, kind, given);
    // Without this, an element given twice would be extruded twice.
    sortUnique(given);
    return given;
}

}  // namespace

morphels_FnExtrude* morphels_createFnExtrude(const morphels_Surface*, std::uint8_t, std::uint8_t) {
    return new morphels_FnExtrude;
}

void morphels_destroyFnExtrude(morphels_FnExtrude* extrusion) { delete extrusion; }

bool morphels_FnExtrude_setParent(morphels_FnExtrude* extrusion, const morphels_Surface* surface) {
    // The surface is not kept; this only checks that the leading vertices of the last extrusion
    // exist in it.
    return allExist(surface->mesh, Kind::Vert, extrusion->leadingVerts);
}

morphels_Code morphels_FnExtrude_extrudeFacesSym(morphels_FnExtrude* extrusion, morphels_Op* op,
                                                 morphels_Container faces, std::uint32_t symmetric, double,
                                                 const void*) {
    const Mesh& mesh = op->mesh();
    const Indices given = readList<Index>(faces);
    // Checked before the state is overwritten, so a refused call keeps the previous extrusion.
    if (!allExist(mesh, Kind::Face, given)) return morphels_kMissingElement;
    *extrusion = {sourcesOf(mesh, Kind::Face, given, symmetric), {}, {}};
    extrudeFaces(*op, extrusion->sources);
    Indices verts;
    // Read after the extrusion, when the given faces, still under the same indices, stand on the
    // lifted vertices.
    for (const Index face : given)
        for (const Index vert : mesh.faceVerts(face)) verts.push_back(vert);
    setLeaders(*extrusion, mesh, std::move(verts));
    return morphels_kSuccess;
}

morphels_Code morphels_FnExtrude_extrudeEdgesSym(morphels_FnExtrude* extrusion, morphels_Op* op,
                                                 morphels_Container edges, std::uint32_t symmetric, double,
                                                 const void*) {
    const Mesh& mesh = op->mesh();
    const Indices given = readList<Index>(edges);
    if (!allExist(mesh, Kind::Edge, given)) return morphels_kMissingElement;
    if (!std::all_of(given.begin(), given.end(), [&](Index edge) { return mesh.isBorderEdge(edge); }))
        return morphels_kInvalidArgument;
    *extrusion = {sourcesOf(mesh, Kind::Edge, given, symmetric), {}, {}};
    const Indices outerEdges = extrudeEdges(*op, extrusion->sources);
    const std::unordered_set<Index> leading(given.begin(), given.end());
    Indices verts;
    for (std::size_t i = 0; i < outerEdges.size(); ++i) {
        // The pairs are stored flat: sources 4 and 9 with outer edges 20 and 23 give 4, 20, 9, 23.
        extrusion->correspondence.insert(extrusion->correspondence.end(), {extrusion->sources[i], outerEdges[i]});
        const Index link = mesh.edges[outerEdges[i]].link;
        if (leading.count(extrusion->sources[i])) verts.insert(verts.end(), {mesh.from(link), mesh.to(link)});
    }
    setLeaders(*extrusion, mesh, std::move(verts));
    return morphels_kSuccess;
}

morphels_Code morphels_FnExtrude_offsetExtrusionSym(morphels_FnExtrude* extrusion, morphels_Op* op,
                                                    const morphels_Point* offset, std::uint8_t symmetric,
                                                    const morphels_Point*, double, bool) {
    const Vec3 step = cartesian(*offset);
    if (!isFinite(step)) return morphels_kInvalidArgument;
    if (!allExist(op->mesh(), Kind::Vert, extrusion->leadingVerts)) return morphels_kMissingElement;
    std::unordered_set<Index> done;
    for (const Index vert : extrusion->leadingVerts) {
        // A vertex can be listed once for each face or edge that uses it, or may already have
        // moved as the image of an earlier leader. Without this test the offset would be applied
        // to it again.
        if (!done.insert(vert).second) continue;
        const Vec3 target = op->mesh().points[vert] + step;
        if (symmetric) {
            for (const Index image : moveWithImages(*op, vert, target)) done.insert(image);
        } else {
            op->setPoint(vert, target);
        }
    }
    return morphels_kSuccess;
}

bool morphels_FnExtrude_getExtrusionCorrespondence(const morphels_FnExtrude* extrusion, Index* buffer,
                                                   std::uint64_t capacity, std::uint64_t* count) {
    return writeBuffer(extrusion->correspondence, buffer, capacity, count);
}

bool morphels_FnExtrude_getSources(const morphels_FnExtrude* extrusion, Index* buffer, std::uint64_t capacity,
                                   std::uint64_t* count) {
    return writeBuffer(extrusion->sources, buffer, capacity, count);
}
