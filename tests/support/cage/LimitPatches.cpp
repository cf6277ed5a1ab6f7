/*
 * Measures how well the patches that LimnSubdiv makes for a mesh agree with one another, with
 * samples of the true limit and with a refined mesh. The constructor makes the patches once; the
 * measures then read them through `evaluate`, which takes a corner edge and a place (s, t) in that
 * corner's quarter of the face. `seams` and `startOf` rely on that frame and must change with it.
 * The mesh is held by reference and must outlive the object.
 */
#include "LimitPatches.h"

#include <defn/SubdivTopo.h>
#include <nk/eval.h>
#include <quillory/LimnSubdiv.h>

#include <algorithm>
#include <stdexcept>

#include "TrueLimit.h"

namespace fixtures {
namespace {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skLinear::Point;
using skLinear::Vector;

Vector toVector(const nk::Vec3& v) { return {v.x, v.y, v.z}; }

Vector normalOf(const nk::SurfacePoint& at) { return cross(toVector(at.du), toVector(at.dv)); }

// The border edge that ends at the vertex has no half starting there, so it is found through
// `prev`. A plain border vertex counts 2; a crease running into it makes 3, a corner.
bool isCorner(skGeom::TopoMeshVertex vertex, bool hasCreases) {
    int sharpEdges = 0;
    for (TopoMeshEdge edge : vertex.edges())
        sharpEdges += int(!edge.twin() || (hasCreases && skVom::isCreased(edge))) + int(!edge.prev().twin());
    return sharpEdges > 2;
}

// The Catmull-Clark limit rule as a pull from the vertex: neighbours weigh 4 and the quads' far
// corners 1, over n(n + 5). It needs quads all round, so it does not hold on a border or crease.
Point limitOf(skGeom::TopoMeshVertex vertex) {
    Vector pull;
    for (TopoMeshEdge edge : vertex.edges()) {
        pull += 4.0 * (edge.endVertex().point() - vertex.point()) + (edge.next().endVertex().point() - vertex.point());
    }
    return vertex.point() + pull / (vertex.valence() * (vertex.valence() + 5.0));
}

/// The (s, t) at which a descendant of a quarter starts. Child k of a quadrilateral starts at its corner k.
skLinear::Point2 startOf(int descendant, int count) {
    // Reads the number as base-4 digits, coarsest first. With count 16, descendant 6 has digits 1
    // and 2: one step to (1, 0), then half steps to (1, 0.5) and (0.5, 0.5).
    skLinear::Point2 start;
    skLinear::Vector2 along(1, 0);
    for (count /= 4; count > 0; count /= 4) {
        for (int turn = descendant / count % 4; turn > 0; --turn) {
            start += along;
            along = {-along[1], along[0]};
        }
        along = along / 2;
    }
    return start;
}

}  // namespace

LimitPatches::LimitPatches(const skGeom::TopoMesh& mesh) : mMesh(mesh) {
    skVek::LimnSubdiv subdiv(mesh);
    for (TopoMeshFace face : mesh.faces()) {
        std::list<nk_surface*> patches;
        if (!subdiv.updateNurbs(face, patches)) throw std::runtime_error("a face has no patches");
        for (nk_surface* patch : patches) mPatches[face].emplace_back(patch);
    }
}

// A quadrilateral has one patch, so the quarter is halved and turned to its corner: at position 1,
// (0, 0) goes to (1, 0) and (1, 1) to (0.5, 0.5). Other faces have a patch per corner, in order
// from the face's first edge.
nk::SurfacePoint LimitPatches::evaluate(TopoMeshEdge corner, double s, double t) const {
    int position = 0;
    for (TopoMeshEdge edge = corner.face().edge(); edge != corner; edge = edge.next()) ++position;
    const auto& patches = mPatches.at(corner.face());
    if (!corner.face().isQuad()) return nk::evaluateSurface(patches.at(position).get(), {s, t}, 1).value();
    const nk::Vec2 turned[] = {{s / 2, t / 2}, {1 - t / 2, s / 2}, {1 - s / 2, 1 - t / 2}, {t / 2, 1 - s / 2}};
    return nk::evaluateSurface(patches.at(0).get(), turned[position], 1).value();
}

Point LimitPatches::point(TopoMeshEdge corner, double s, double t) const {
    return Point(toVector(evaluate(corner, s, t).point));
}

LimitPatches::Seams LimitPatches::seams() const {
    Seams worst;
    const bool hasCreases = skVom::subdivTopo::isControlCageMesh(mMesh);
    const auto compare = [&](const nk::SurfacePoint& a, const nk::SurfacePoint& b, double along, bool smooth,
                             bool nearCorner = false) {
        worst.gap = std::max(worst.gap, toVector(a.point - b.point).length());
        // A quarter spans half a side, so 0.125 here is 1/16 of an edge.
        double& kink = along >= 0.125 ? worst.kink : nearCorner ? worst.kinkNearCorner : worst.kinkNearVertex;
        if (smooth) kink = std::max(kink, skLinear::toDegrees(angle(normalOf(a), normalOf(b))));
    };
    for (TopoMeshEdge edge : mMesh.edges()) {
        const bool startsAtCorner = isCorner(edge.vertex(), hasCreases);
        for (double along : {0.0, 2e-6, 6e-6, 2e-5, 5e-5, 1e-4, 2e-4, 5e-4, 0.001, 0.002, 0.005, 0.01, 0.02, 0.04, 0.08,
                             0.125, 0.3, 0.7, 1.0}) {
            compare(evaluate(edge, 1, 1 - along), evaluate(edge.next(), 1 - along, 1), along, true);
            if (!edge.twin()) continue;
            // The twin's successor starts at the same vertex and has this side as its t axis. The
            // walk stops at the midpoint; the twin's own turn covers the rest.
            compare(evaluate(edge, along, 0), evaluate(edge.twin().next(), 0, along), along,
                    !hasCreases || !skVom::isCreased(edge), startsAtCorner);
        }
    }
    return worst;
}

double LimitPatches::distanceFromLimit() const {
    double worst = 0;
    for (TopoMeshEdge corner : mMesh.edges()) {
        double size = 0;
        for (TopoMeshEdge side : corner.face().edges())
            size = std::max(size, distance(side.vertex().point(), side.endVertex().point()));
        for (const LimitSample& sample : trueLimitSamples(mMesh, corner))
            worst = std::max(worst, distance(sample.point, point(corner, sample.s, sample.t)) / size);
    }
    return worst;
}

double LimitPatches::distanceFromRefinement(int level, bool toLimit) const {
    const sk::Reference<skGeom::TopoMesh> fine = skVek::uniformTessellation(mMesh, level);
    // Counts on the fine faces following the order of the mesh's edges, each corner's descendants
    // together. A cube has 24 such edges, so 96 fine faces give 4 to a quarter.
    const int perQuarter = fine->numFaces() / mMesh.numEdges();
    TopoMeshFace descendant = fine->firstFace();
    double worst = 0;
    for (TopoMeshEdge corner : mMesh.edges()) {
        for (int i = 0; i < perQuarter; ++i, descendant = descendant.nextFace()) {
            const skGeom::TopoMeshVertex vertex = descendant.edge().vertex();
            const skLinear::Point2 at = startOf(i, perQuarter);
            worst = std::max(worst, distance(toLimit ? limitOf(vertex) : vertex.point(), point(corner, at[0], at[1])));
        }
    }
    return worst;
}

}  // namespace fixtures
