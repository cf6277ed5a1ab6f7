/*
 * Thickens a surface by adding a copy moved along the vertex normals and closing the gap with a
 * quad at each border edge. The copy is made before either shell is inverted, since inversion
 * would affect the normals. A surface without borders gets no rim, just two shells.
 */
#include <morphels/build.h>

#include "Handles.h"
#include "store/Symmetry.h"

using namespace morphels;

namespace {

/// With the same indices, and the reflections that hold.
Mesh offsetCopy(const Mesh& mesh, double distance) {
    Mesh copy = mesh;
    EditLog log;
    Editor editor(copy, log);
    // Images follow, since their own normals may differ where faces fold back and nearly cancel.
    std::vector<bool> moved(mesh.verts.end);
    for (const Index vert : mesh.all(Kind::Vert)) {
        if (moved[vert]) continue;
        // Reads the original mesh, so vertices already moved do not bend the normals of those
        // still to come.
        const Vec3 target = mesh.points[vert] + mesh.vertNormal(vert) * distance;
        for (const Index image : moveWithImages(editor, vert, target)) moved[image] = true;
    }
    std::erase_if(copy.reflections, [](const Reflection& reflection) { return !reflection.valid; });
    return copy;
}

}  // namespace

morphels_Code morphels_FnThicken_thickenSurface(morphels_Op* op, bool creaseRim, bool, const double offset[4], double) {
    const Mesh& mesh = op->mesh();
    const double distance = offset[2];
    // Squaring also refuses finite distances too large to calculate with, such as 1e200.
    if (!std::isfinite(distance * distance)) return morphels_kInvalidArgument;
    if (mesh.faces.count == 0) return morphels_kSuccess;
    Mesh copy = offsetCopy(mesh, distance);
    // The shells must face away from each other. A positive distance puts the copy in front, so
    // the original is turned; otherwise the copy is.
    if (distance > 0) {
        op->invertWinding();
    } else {
        EditLog log;
        Editor(copy, log).invertWinding();
    }

    Indices border = mesh.all(Kind::Link);
    std::erase_if(border, [&](Index link) { return !mesh.isBorderLink(link); });
    // Taken before the append, along with `border`: the copy's links are numbered from here, so
    // with an end of 40 link 5 faces link 45.
    const Index linkOffset = mesh.links.end;
    op->append(copy, true);
    for (const Index link : border) {
        const Index facing = link + linkOffset;
        // The shells wind opposite ways, so the facing link starts over the end of this one and
        // the four corners run round the quad without crossing.
        op->addFace(std::array<Editor::Corner, 4>{
            {{mesh.from(link), link}, {mesh.to(link)}, {mesh.from(facing), facing}, {mesh.to(facing)}}});
        if (!creaseRim) continue;
        op->setEdgeCrease(mesh.edge(link), true);
        op->setEdgeCrease(mesh.edge(facing), true);
    }
    return morphels_kSuccess;
}
