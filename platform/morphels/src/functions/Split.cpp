/*
 * Parts a surface into connected pieces and hands out each as the content of an op. The pieces are
 * found once, at creation, and numbered as colours from 1; 0 stands for no piece. Later calls use
 * the mesh copied at that time, so edits to the surface do not reach them. Faces belong together
 * when they share an edge, not when they merely touch at a vertex.
 */
#include <morphels/edits.h>

#include "Handles.h"
#include "store/Copy.h"

using namespace morphels;

struct morphels_FnSplit {
    Mesh mesh;
    // Indexed by face; indices without a face keep 0.
    std::vector<std::uint32_t> faceColors;
    /// The faces of each colour, from colour 1.
    std::vector<Indices> parts;
};

morphels_FnSplit* morphels_createFnSplit(const morphels_Surface* surface, std::uint32_t) {
    const Mesh& mesh = surface->mesh;
    std::vector<std::uint32_t> colors(mesh.faces.end, 0);
    std::vector<Indices> parts;
    for (const Index seed : mesh.all(Kind::Face)) {
        if (colors[seed] != 0) continue;
        Indices& part = parts.emplace_back(1, seed);
        colors[seed] = static_cast<std::uint32_t>(parts.size());
        // `part` doubles as the queue of the flood. It grows inside the loop, so it is walked by
        // index, as iterators could dangle.
        for (std::size_t i = 0; i < part.size(); ++i) {
            for (const Index link : mesh.faceLinks(part[i])) {
                const Index other = mesh.face(mesh.opp(link));
                // Colours the neighbour and tests whether it was new in one go. Earlier pieces are
                // already complete, so an old colour found here can only be this piece's own.
                if (other != kNone && std::exchange(colors[other], colors[seed]) == 0) part.push_back(other);
            }
        }
    }
    return new morphels_FnSplit{mesh, std::move(colors), std::move(parts)};
}

void morphels_destroyFnSplit(morphels_FnSplit* split) { delete split; }

std::uint32_t morphels_FnSplit_surfaceCount(const morphels_FnSplit* split) {
    return static_cast<std::uint32_t>(split->parts.size());
}

std::uint32_t morphels_FnSplit_getColor(const morphels_FnSplit* split, Index index, Kind type) {
    const Mesh& mesh = split->mesh;
    if (!mesh.exists(type, index)) return 0;
    if (type == Kind::Face) return split->faceColors[index];
    // Links and vertices are traced to one edge, and the face beside it decides. A vertex where
    // two pieces touch thus reports just one of them.
    const Index edge = type == Kind::Edge ? index : mesh.edge(type == Kind::Link ? index : mesh.verts[index].link);
    return split->faceColors[mesh.face(mesh.originLink(edge))];
}

bool morphels_FnSplit_getSurface_op(const morphels_FnSplit* split, morphels_Op* op, std::uint32_t color) {
    if (color == 0 || color > split->parts.size()) return false;
    // A copy, so the stored part survives and the same colour can be asked for again.
    Indices faces = split->parts[color - 1];
    sortUnique(faces);
    op->replaceContent(extract(split->mesh, Selection(split->mesh, std::move(faces))));
    return true;
}
