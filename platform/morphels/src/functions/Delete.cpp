#include <morphels/edits.h>

#include "Handles.h"
#include "Lists.h"
#include "store/Groups.h"
#include "store/Symmetry.h"

using namespace morphels;

namespace {

/// Faces are merged group by group, not edge by edge, so that the result does not depend on the order of the edges and
/// a symmetric selection gives a symmetric result.
void dissolveEdges(Editor& editor, IndexSpan edges) {
    const Mesh& mesh = editor.mesh();
    Groups groups;
    for (const Index edge : edges) {
        if (!mesh.exists(Kind::Edge, edge) || mesh.isBorderEdge(edge)) continue;
        const Index link = mesh.edges[edge].link;
        groups.join(mesh.face(link), mesh.face(mesh.opp(link)));
    }
    for (const Indices& faces : groups.list()) editor.mergeFaces(faces);
}

/// All or none: a face that can spare one corner may not be able to spare its image too.
void spliceTogether(Editor& editor, IndexSpan verts) {
    const auto splice = [&](Editor& on) {
        return std::all_of(verts.begin(), verts.end(), [&](Index vert) { return on.removeVertex(vert); });
    };
    if (verts.size() > 1) {
        Mesh copy = editor.mesh();
        EditLog log;
        if (Editor trial(copy, log); !splice(trial)) return;
    }
    splice(editor);
}

}  // namespace

morphels_Code morphels_FnDelete_deleteTopology(morphels_Op* op, bool symmetric, morphels_Container elements) {
    const Mesh& mesh = op->mesh();
    Indices faces, edges, verts;
    for (const auto& [index, type] : readList<Element>(elements)) {
        if (type == Kind::Link || !mesh.exists(type, index)) continue;
        (type == Kind::Face ? faces : type == Kind::Edge ? edges : verts).push_back(index);
    }
    if (symmetric) {
        faces = closure(mesh, Kind::Face, faces);
        edges = closure(mesh, Kind::Edge, edges);
        verts = closure(mesh, Kind::Vert, verts);
    }

    for (const Index face : faces)
        if (mesh.exists(Kind::Face, face)) op->removeFace(face);
    dissolveEdges(*op, edges);

    // Asked only now: of a deleted edge's end, two edges may be left, and those are spliced rather than dissolved.
    Indices spokes;
    for (const Index vert : verts) {
        if (mesh.valence(vert) <= 2) continue;
        for (const Index link : mesh.ring(vert)) spokes.push_back(mesh.edge(link));
    }
    dissolveEdges(*op, spokes);
    for (const Index vert : verts)
        spliceTogether(*op, symmetric ? closure(mesh, Kind::Vert, {&vert, 1}) : Indices{vert});
    return morphels_kSuccess;
}
