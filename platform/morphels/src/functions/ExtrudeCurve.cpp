/*
 * Holds control points as a curve object and extrudes such a curve into a strip of quads. The
 * strip is built in a mesh of its own, appended to the edited mesh, and then found again at the
 * end of the index ranges. It has no height at first: its second row becomes the leading vertices,
 * which offsetExtrusionSym can move.
 */
#include <morphels/curve.h>

#include "Handles.h"
#include "Lists.h"
#include "functions/Extrusion.h"

using namespace morphels;

struct morphels_NurbsCurve3d {
    std::vector<morphels_Point> points;
    std::uint32_t order = 0;
    bool periodic = false;
};

namespace {

/// Two coincident rows of vertices, numbered row after row. Each quad's first link lies on the first row.
Mesh stripAlong(const morphels_NurbsCurve3d& curve) {
    std::vector<morphels_Point> row = curve.points;
    if (!curve.periodic) {
        // The later point goes first, so the other position stays valid. Five points p0 to p4
        // leave p0, p2 and p4; the minimum of four that isValid demands leaves two, just enough
        // for one quad.
        row.erase(row.end() - 2);
        row.erase(row.begin() + 1);
    }
    Mesh strip;
    EditLog log;
    Editor editor(strip, log);
    const auto count = static_cast<Index>(row.size());
    for (Index i = 0; i < 2 * count; ++i) editor.addVertex(cartesian(row[i % count]));
    for (Index i = 0; i < (curve.periodic ? count : count - 1); ++i) {
        const Index next = (i + 1) % count;
        // Vertex count + i lies on vertex i. Three points give the quads 0 1 4 3 and 1 2 5 4, and
        // a periodic curve closes with 2 0 3 5.
        editor.addFace(std::array{i, next, count + next, count + i});
    }
    editor.settle();
    return strip;
}

}  // namespace

morphels_NurbsCurve3d* morphels_createNurbsCurve3d() { return new morphels_NurbsCurve3d; }

morphels_NurbsCurve3d* morphels_NurbsCurve3d_create(morphels_Container points, const double*, std::size_t,
                                                    std::uint32_t order, bool periodic) {
    return new morphels_NurbsCurve3d{readList<morphels_Point>(points), order, periodic};
}

morphels_NurbsCurve3d* morphels_copyNurbsCurve3d(const morphels_NurbsCurve3d* curve) {
    return new morphels_NurbsCurve3d(*curve);
}

void morphels_destroyNurbsCurve3d(morphels_NurbsCurve3d* curve) { delete curve; }

bool morphels_NurbsCurve3d_isValid(const morphels_NurbsCurve3d* curve) {
    const auto isPoint = [](const morphels_Point& p) { return p.w != 0 && isFinite(cartesian(p)); };
    return curve->order == 4 && curve->points.size() >= (curve->periodic ? 3u : 4u) &&
           std::all_of(curve->points.begin(), curve->points.end(), isPoint);
}

bool morphels_NurbsCurve3d_empty(const morphels_NurbsCurve3d* curve) { return curve->points.empty(); }
bool morphels_NurbsCurve3d_isPeriodic(const morphels_NurbsCurve3d* curve) { return curve->periodic; }

std::uint32_t morphels_NurbsCurve3d_pointCount(const morphels_NurbsCurve3d* curve) {
    return static_cast<std::uint32_t>(curve->points.size());
}

// The index must be below the point count.
void morphels_NurbsCurve3d_getPoint(const morphels_NurbsCurve3d* curve, std::uint32_t index, morphels_Point* point) {
    *point = curve->points[index];
}

morphels_Code morphels_FnExtrude_extrudeCurve(morphels_FnExtrude* extrusion, morphels_Op* op,
                                              const morphels_NurbsCurve3d* curve, std::uint32_t, double,
                                              const morphels_Container* groups, const morphels_Container* faces) {
    // This must come before stripAlong, whose erasing needs the minimum number of points.
    if (!morphels_NurbsCurve3d_isValid(curve)) return morphels_kInvalidArgument;
    const Mesh& mesh = op->mesh();
    const Mesh strip = stripAlong(*curve);
    // Appended, so that no reflection takes it up: without height, a strip in a mirror plane would be its own image.
    op->append(strip, false);

    *extrusion = {};
    // The second row is the last half of what was appended. If the mesh now ends at 16 and the
    // strip has 6 vertices, these are 13, 14 and 15.
    for (Index vert = mesh.verts.end - strip.verts.end / 2; vert < mesh.verts.end; ++vert)
        extrusion->leadingVerts.push_back(vert);
    Indices quads;
    std::array<Indices, 2> rows;
    for (Index face = mesh.faces.end - strip.faces.end; face < mesh.faces.end; ++face) {
        const Indices links = mesh.faceLinks(face);
        quads.push_back(face);
        // Sides 0 and 2 of a quad run along the rows; sides 1 and 3 join them.
        rows[0].push_back(mesh.edge(links[0]));
        rows[1].push_back(mesh.edge(links[2]));
    }
    if (faces) addRefs(*faces, op->chain, Kind::Face, quads);
    if (!groups) return morphels_kSuccess;
    for (const Indices& row : rows) {
        groups->table->add(groups->target, nullptr);
        addRefs(*groups, op->chain, Kind::Edge, row);
    }
    return morphels_kSuccess;
}
