/*
 * Turns positions on edges into new vertices and cuts a surface along a row of vertices as seen
 * through a projection. Both ways of inserting go through insertVerts, which checks the whole list
 * of positions before it edits the mesh. The cut takes its stops in pairs: planCut finds the
 * chords, insertChords applies them together with their images, and the result is logged and
 * settled before the next pair is planned.
 */
#include <morphels/insert.h>

#include "Handles.h"
#include "Lists.h"
#include "functions/Knife.h"

using namespace morphels;

struct morphels_FnInsert {
    bool matchCreases = true;
};

namespace {

/// Leaves the vertex at each position in `verts`, followed by those at the images.
morphels_Code insertVerts(Editor& editor, std::span<const morphels_SurfPos> positions, Indices& verts) {
    const Mesh& mesh = editor.mesh();
    std::vector<CutPoint> points;
    for (const auto& [edge, s, t] : positions) {
        // Written as a negated range so that a NaN `s` is refused too. A position on an edge has
        // one parameter, hence `t` must be unset.
        if (!(s >= 0 && s <= 1) || t != morphels_kUnset) return morphels_kInvalidArgument;
        if (!mesh.exists(Kind::Edge, edge)) return morphels_kMissingElement;
        points.push_back({mesh.from(mesh.originLink(edge)), edge, s});
    }
    // Reached only once the whole list has passed, so a bad position leaves both the mesh and
    // `verts` as they were.
    verts = insertPoints(editor, withImages(mesh, points));
    return morphels_kSuccess;
}

}  // namespace

morphels_FnInsert* morphels_createFnInsert(const morphels_Surface*, morphels_Op*) { return new morphels_FnInsert; }
void morphels_destroyFnInsert(morphels_FnInsert* insertion) { delete insertion; }
void morphels_FnInsert_setMatchCreases(morphels_FnInsert* insertion, bool match) { insertion->matchCreases = match; }
void morphels_FnInsert_setIncreaseIndices(morphels_FnInsert*, bool) {}

morphels_Code morphels_FnInsert_insertVertsSym(morphels_FnInsert* insertion, morphels_Op* op,
                                               morphels_Container positions) {
    // Taken before the insertion: edge indices from here on count as new, and the loop below
    // clears their creases. After a refused list the range is empty.
    const Index firstNewEdge = op->mesh().end(Kind::Edge);
    Indices verts;
    const morphels_Code code = insertVerts(*op, readList<morphels_SurfPos>(positions), verts);
    if (!insertion->matchCreases)
        for (Index edge = firstNewEdge; edge < op->mesh().end(Kind::Edge); ++edge) op->setEdgeCrease(edge, false);
    return code;
}

morphels_Code morphels_FnInsertPoint_getVertOnEdge(morphels_Op* op, Index edge, double s, Index* vert) {
    const morphels_SurfPos position{edge, s};
    Indices verts;
    // The vertex asked for comes ahead of its images, so the front of the list is the answer.
    const morphels_Code code = insertVerts(*op, {&position, 1}, verts);
    *vert = verts.empty() ? kNone : verts.front();
    op->settle();
    return code;
}

morphels_Code morphels_FnInsertPoint_cutSurface(morphels_Op* op, const double* projection, morphels_Container verts) {
    const Mesh& mesh = op->mesh();
    const Indices stops = readList<Index>(verts);
    if (!allExist(mesh, Kind::Vert, stops)) return morphels_kMissingElement;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        // `mesh` refers to the mesh being edited, so each leg is planned on the surface as the
        // earlier legs left it.
        const std::optional<std::vector<Chord>> chords = planCut(mesh, stops[i - 1], stops[i], projection);
        const std::optional<Cuts> cuts = chords ? insertChords(*op, withImages(mesh, *chords)) : std::nullopt;
        // Nothing here undoes the legs already cut when a later one fails.
        if (!cuts) return morphels_kFailure;
        for (const Indices& path : std::span(cuts->paths).first(chords->size())) op->logCut(path);
        op->settle();
    }
    return morphels_kSuccess;
}
