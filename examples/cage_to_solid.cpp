// Across the library: models a bracket as a mirrored cage, turns it into NURBS patches, stitches those into a solid,
// meshes it watertight, and sections and picks it. Each result is checked against another way of getting it.

#include "Cage.h"
#include "Solid.h"

#include <nk/ArcLength.h>
#include <nk/faces.h>
#include <nk/flatten.h>
#include <nk/queries.h>
#include <nk/ring.h>
#include <quillory/LimnSubdiv.h>
#include <quillory/MeshSections.h>
#include <quillory/NurbsSections.h>
#include <quillory/Pick.h>
#include <quillory/SubdivBevel.h>
#include <quillory/SubdivCrease.h>
#include <quillory/SubdivExtrudeFaces.h>
#include <quillory/SubdivInsertEdgeLoop.h>
#include <quillory/SubdivPrimitives.h>
#include <quillory/tessKelpie.h>
#include <strata/MeshAdjacency.h>
#include <strata/Octree.h>

#include <cstdio>

using namespace example;
using namespace skLinear;
using namespace skVek;
using skNK::NKSharedHandle;

namespace {

// Finer than the 0.5 percent allowed in compare(), so the mesh can stand in for the solid there.
constexpr double kChordTolerance = 0.001;

/// Only the side at x > 0 is edited; the mirror does the other.
void modelBracket(skVom::SubdivControlCage& cage) {
    // The base is cut in three along x, so the top face at the end spans x from 1 to 3 and centres
    // on (2, 0, 1). The post raised from it ends at z = 4.
    makeBox(cage, {}, {6, 2, 2}, 3, 1, 1, true, false, false);
    SubdivExtrudeFaces post;
    post.extrude(cage, {faceNear(cage, {2, 0, 1})});
    post.offset(Vector::z, 3);

    // The upright edges of the post run from z = 1 to 4, so this point is the middle of one of
    // them.
    const skGeom::TopoMeshEdge rung = edgeNear(cage, {3, -1, 2.5});
    SubdivInsertEdgeLoop loop;
    require(loop.setParams(cage, rung, rung.vertex(), 0.5, kDefault, false) && loop.insertLoop(), "inserting a loop");
    require(SubdivBevel().bevel(cage, {edgeNear(cage, {3, 0, -1})}, 0.5, 2, false, 1), "bevelling");

    // The rim is collected after the loop and the bevel, from the cage as it stands then.
    std::vector<skGeom::TopoMeshEdge> rim;
    for (const skGeom::TopoMeshEdge edge : faceNear(cage, {2, 0, 4}).edges()) rim.push_back(edge);
    require(SubdivCrease().crease(cage, rim) && cage.getAlg()->hasValidSymmetry(), "creasing");
}

// Each face of the cage may give several patches. Each patch becomes a face of its own, and the
// stitching joins them all, across the borders of cage faces too.
NKSharedHandle<nk_shell> solidOf(const skGeom::TopoMesh& cage) {
    LimnSubdiv subdiv(cage);
    std::vector<NKSharedHandle<nk_face>> faces;
    for (const skGeom::TopoMeshFace face : cage.faces())
        for (nk_surface* patch : subdiv.getNurbs(face)) faces.emplace_back(nk_face_srf(patch));
    return stitchSolid(faces, 1e-4);
}

// Splits each face into triangles from its centre to its edges and adds the signed volumes of the
// tetrahedra they form with the origin. Triangles turned away from the origin add and those turned
// towards it subtract, so the sum is the enclosed volume only for a closed mesh whose faces are
// oriented alike. The corner triangle (1, 0, 0), (0, 1, 0), (0, 0, 1) gives 1/6.
double subdividedVolume(const skGeom::TopoMesh& cage) {
    const auto fine = uniformTessellation(cage, 5);
    double volume = 0;
    for (const skGeom::TopoMeshFace face : fine->faces())
        for (const skGeom::TopoMeshEdge edge : face.edges())
            volume +=
                dot(Vector(centreOf(face)), cross(Vector(edge.vertex().point()), Vector(edge.endVertex().point()))) / 6;
    return volume;
}

double lengthOf(const SplineList& curves) {
    double length = 0;
    for (const auto& curve : curves) length += nk::ArcLength(nk::flatten(curve.get())).total();
    return length;
}

// Both numbers are printed before the check, so they can be read when it fails. The limit is
// relative: against a reference of 40, the mesh may be off by less than 0.2.
void compare(const char* what, double onMesh, double reference) {
    std::printf("%s: %.4f on the mesh, %.4f without it\n", what, onMesh, reference);
    require(std::abs(onMesh / reference - 1) < 0.005, what);
}

SplineList compareSections(nk_shell* shell, const skGeom::CompactMesh& mesh) {
    std::list<Plane> planes;
    // The planes cross the z axis from -0.5 to 3.35 and drop by 0.1 for each unit of x, so none is
    // parallel to the flat top of the post or the base.
    for (int k = 0; k < 8; ++k) planes.emplace_back(Point(0, 0, 0.55 * k - 0.5), Normal(0.1, 0, 1));
    skUtil::Progress progress;
    SplineList onMesh, exact;
    MeshArbitrarySections()(progress, mesh, {}, planes, 1e-7, 1e-6f, onMesh);
    // The shell owns its faces, so this handle only borrows the first.
    NKSharedHandle<nk_ob> faces(shell->first);
    NurbsArbitrarySections()(progress, faces, planes, 1e-5, 0, exact, nullptr);
    faces.release();
    compare("length of the sections", lengthOf(onMesh), lengthOf(exact));
    // The curves cut from the solid are the ones handed back, so the drawing shows these and not
    // the mesh's polylines.
    return exact;
}

Point comparePicks(nk_shell* shell, const skGeom::CompactMesh& mesh) {
    const Point eye(0.3, -3, 0.2);
    RayPick onMesh(eye, Vector::y), exact(eye, Vector::y);
    require(onMesh.evalMesh(mesh, skGeom::Octree(mesh), skGeom::MeshAdjTris(mesh)), "picking the mesh");
    // The hits of all faces gather in one pick, in the order of the faces, so the nearest has to
    // be searched for below.
    for (nk_face* face : nk::ring(shell->first)) exact.evalSurface(face->surface, face);
    // If no face is hit, this stays at the limit and the comparison fails.
    double nearest = rangeLimit;
    for (const RayPick::HitRecord& hit : exact.getHits()) nearest = std::min(nearest, distance(eye, hit.point));
    // Comparing the first hit on the mesh with the nearest on the solid also checks that the
    // nearest hit comes first in the list.
    compare("distance of the pick", distance(eye, onMesh.getHits().front().point), nearest);
    return onMesh.getHits().front().point;
}

}  // namespace

int main(int argc, char** argv) {
    SubdivContext* context = createSubdivContext();
    const auto cage = createSubdivControlCage();
    cage->getAlg()->setContext(context);
    modelBracket(*cage);
    const NKSharedHandle<nk_shell> solid = solidOf(*cage->getMesh());
    // The mesh comes by way of the patches and the solid, the reference volume straight from the
    // subdivided cage, so an error in the patches or the stitching shows as a difference.
    const auto mesh = tessKelpieForSTL(solid.get(), kChordTolerance, 0);
    compare("volume", volumeOf(*mesh), subdividedVolume(*cage->getMesh()));

    Scene scene;
    addFaces(scene, *cage->getMesh());
    addEdges(scene, *cage);
    scene.place({7.5, 2.5, 0});
    scene.addTriangles(mesh->getVertices(), mesh->getTriangles(), mesh->getNumTriangles(), kSand);
    for (const auto& curve : compareSections(solid.get(), *mesh)) {
        const nk::Spline spline = nk::flatten(curve.get());
        // The scene's parameter runs from 0 to 1 and is mapped to the domain of the spline,
        // whatever its range.
        scene.addCurve([&](double t) { return toPoint(spline.point(spline.domain().at(t))); });
    }
    scene.addDot(comparePicks(solid.get(), *mesh));
    scene.viewFrom({0.35, -1, 0.5});
    scene.write(argc, argv, "cage_to_solid");
    deleteSubdivContext(context);
}
