/*
 * Adds faces to a mesh being edited, either from a list of points or by appending meshes of one
 * face each. For appending, `morphels_FnAppend_loadInfos` first copies the surfaces and proposes
 * the last as the target. `morphels_FnAppend_appendFace` then takes the other meshes in turn,
 * finds existing vertices near their corners, matches the winding to the border and merges the
 * corners that found a partner.
 */
#include <morphels/build.h>

#include "Handles.h"
#include "Lists.h"

using namespace morphels;

struct morphels_AppendData {
    // Copies, so later changes to the surfaces do not affect an append.
    std::vector<Mesh> meshes;
    double tolerance;
};

namespace {

/// The nearest vertex within the tolerance, or none. One on a border wins over any other.
Index weldTarget(const Mesh& mesh, const Vec3& point, double tolerance) {
    const auto rank = [&](Index vert) {
        // Pairs compare their first part first, and false sorts before true. With a tolerance of
        // 0.1, a border vertex at 0.09 therefore beats an inner one at 0.01.
        return std::pair(!mesh.isBorderVert(vert), length(mesh.points[vert] - point));
    };
    Index target = kNone;
    for (const Index vert : mesh.points.within(point, tolerance))
        if (mesh.exists(Kind::Vert, vert) && (target == kNone || rank(vert) < rank(target))) target = vert;
    return target;
}

/// The faces beyond the border links that run along the corners.
Indices neighboursAlong(const Mesh& mesh, IndexSpan corners) {
    Indices faces;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The remainder closes the loop: of 4 corners, the last is paired with the first. A face
        // is listed once for each side it shares, which `appendFace` relies on when it counts.
        const Index link = mesh.findBorderLink(corners[i], corners[(i + 1) % corners.size()]);
        if (link != kNone) faces.push_back(mesh.face(mesh.opp(link)));
    }
    return faces;
}

// Taken by value because it is sorted here. Corners without a target are dropped first, so {4,
// none, none, 7} has no repeat while {4, 7, 4} has one.
bool repeatsAVertex(Indices verts) {
    std::erase(verts, kNone);
    std::sort(verts.begin(), verts.end());
    return std::adjacent_find(verts.begin(), verts.end()) != verts.end();
}

/// Returns the append index, or none.
std::uint32_t appendFace(Editor& editor, Mesh source, double tolerance) {
    if (source.faces.count != 1) return kNone;
    const Mesh& mesh = editor.mesh();
    const Indices corners = source.faceVerts(source.all(Kind::Face).front());
    Indices targets;
    for (const Index corner : corners) targets.push_back(weldTarget(mesh, source.points[corner], tolerance));
    // Two corners welded to one vertex would collapse the face.
    if (repeatsAVertex(targets)) return kNone;

    Indices neighbours = neighboursAlong(mesh, targets);
    // The face must run the same way as the border links it fills. If more of them match the
    // reversed corners, the source is turned over; on a tie it stays. `corners` is not read again
    // afterwards, so the vertices must keep their indices through the inversion.
    if (Indices reversed = neighboursAlong(mesh, Indices(targets.rbegin(), targets.rend()));
        reversed.size() > neighbours.size()) {
        EditLog log;
        Editor(source, log).invertWinding();
        neighbours = std::move(reversed);
    }
    const auto isFirst = [&](Index face) { return face == neighbours.front(); };
    // Every side borders the same face, so the new one would only lie back to back with it. Four
    // corners with face 7 listed four times are refused; listed three times, they are accepted.
    if (neighbours.size() == corners.size() && std::all_of(neighbours.begin(), neighbours.end(), isFirst)) return kNone;

    // Must be read before the append, which moves the end. With an end of 20, corner 3 of the
    // source becomes vertex 23.
    const Index offset = mesh.verts.end;
    const std::uint32_t appendIndex = editor.append(source, false);
    for (std::size_t i = 0; i < corners.size(); ++i)
        if (targets[i] != kNone) editor.mergeVertices(targets[i], corners[i] + offset);
    return appendIndex;
}

}  // namespace

Index morphels_FnBuild_buildFace_points(morphels_Op* op, const morphels_Point* points, std::size_t count, double,
                                        bool) {
    Indices verts;
    for (const morphels_Point& point : std::span(points, count)) {
        if (!isFinite(cartesian(point))) return kNone;
        verts.push_back(op->addVertex(cartesian(point)));
    }
    return op->addFace(verts);
}

morphels_AppendData* morphels_FnAppend_loadInfos(const morphels_Surface* const* surfaces, std::size_t count,
                                                 double tolerance, std::uint32_t* target) {
    // With fewer than two surfaces there is nothing to append, and `target` is left unwritten.
    if (count < 2) return nullptr;
    std::vector<Mesh> meshes;
    for (const morphels_Surface* surface : std::span(surfaces, count)) meshes.push_back(surface->mesh);
    *target = static_cast<std::uint32_t>(count - 1);
    return new morphels_AppendData{std::move(meshes), tolerance};
}

void morphels_destroyAppendData(morphels_AppendData* data) { delete data; }

morphels_Code morphels_FnAppend_appendFace(const morphels_AppendData* data, morphels_Op* op, std::uint32_t target,
                                           morphels_Container positions, morphels_Container appendIndices) {
    for (std::uint32_t position = 0; position < data->meshes.size(); ++position) {
        if (position == target) continue;
        // Each mesh meets the result of the ones before it, so it can weld to a face that was just
        // added.
        const std::uint32_t appendIndex = appendFace(*op, data->meshes[position], data->tolerance);
        if (appendIndex == kNone) return morphels_kInvalidArgument;
        // Both lists grow together, so equal places belong to the same mesh. With 3 meshes and
        // target 2, the positions are 0 and 1.
        addToList(positions, position);
        addToList(appendIndices, appendIndex);
    }
    return morphels_kSuccess;
}
