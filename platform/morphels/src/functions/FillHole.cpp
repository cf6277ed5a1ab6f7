/*
 * Closes the hole at each given border edge and at its symmetric images, with one face or with a
 * fan of triangles around a new vertex at the mean of the corners. The border links are handed to
 * the new faces as their sides, which joins them to the surrounding mesh.
 */
#include <morphels/build.h>

#include "Handles.h"
#include "Lists.h"
#include "store/Symmetry.h"

using namespace morphels;

namespace {

using Corner = Editor::Corner;

void fillWithFace(Editor& editor, IndexSpan loop) {
    std::vector<Corner> corners;
    for (const Index link : loop) corners.push_back({editor.mesh().from(link), link});
    editor.addFace(corners);
}

void fillWithFan(Editor& editor, IndexSpan loop) {
    const Mesh& mesh = editor.mesh();
    Vec3 sum;
    for (const Index link : loop) sum += mesh.points[mesh.from(link)];
    const Index hub = editor.addVertex(sum / static_cast<double>(loop.size()));
    for (const Index link : loop)
        editor.addFace(std::array<Corner, 3>{{{mesh.from(link), link}, {mesh.to(link)}, {hub}}});
}

}  // namespace

morphels_Code morphels_FnBuild_fillHole(morphels_Op* op, morphels_Container edges, bool fan, bool) {
    const Mesh& mesh = op->mesh();
    const Indices given = readList<Index>(edges);
    if (!allExist(mesh, Kind::Edge, given)) return morphels_kMissingElement;
    for (const Index edge : closure(mesh, Kind::Edge, given)) {
        // Filling a hole uses up all its border edges: of four given edges round a square hole,
        // the first fills it and the other three are skipped.
        if (!mesh.exists(Kind::Edge, edge) || !mesh.isBorderEdge(edge)) continue;
        const Indices loop = mesh.loop(mesh.borderLink(edge));
        // Two links enclose no area, so their edges are joined instead.
        if (loop.size() == 2) {
            op->glueEdges(loop[0], loop[1]);
        } else {
            (fan ? fillWithFan : fillWithFace)(*op, loop);
        }
    }
    return morphels_kSuccess;
}
