// Models an aeroplane from a mirrored box. Only one wing is made; the other follows.

#include <quillory/SubdivBevel.h>
#include <quillory/SubdivExtrudeFaces.h>
#include <quillory/SubdivInsertEdgeLoop.h>
#include <quillory/SubdivMoveCV.h>
#include <quillory/SubdivPrimitives.h>

#include <cstdio>

#include "Cage.h"

using namespace example;
using namespace skVek;
using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skLinear::Point;
using skLinear::Vector;
using Cage = skVom::SubdivControlCage;

namespace {

/// Extrudes a face, scales it about its centre and moves it.
void pull(Cage& cage, TopoMeshFace face, const Vector& shift, const Vector& scale) {
    // The handle goes on naming the cap after the extrusion; model() relies on this when it pulls
    // the same face several times.
    SubdivExtrudeFaces().extrude(cage, {face});
    const Point centre = centreOf(face);
    const skLinear::AffineMatrix scaling = skLinear::AffineMatrix().scale(scale[0], scale[1], scale[2]);
    // All targets are worked out from the unmoved corners and then applied in one go, so no corner
    // is scaled about a centre that has already shifted.
    std::vector<std::pair<skGeom::TopoMeshVertex, Point>> targets;
    for (const TopoMeshEdge edge : face.edges())
        targets.emplace_back(edge.vertex(), centre + (edge.vertex().point() - centre) * scaling + shift);
    SubdivMoveCV::moveCV(cage, targets);
}

/// Cuts a ring round the body, half-way along the edge near `point`.
void addRing(Cage& cage, const Point& point) {
    const TopoMeshEdge edge = edgeNear(cage, point);
    SubdivInsertEdgeLoop loop;
    // The loop is inserted only if the parameters are accepted; either failure ends in the same
    // message.
    require(loop.setParams(cage, edge, edge.vertex(), 0.5, kDefault, false) && loop.insertLoop(), "inserting a loop");
}

/// The nose points along -y.
void model(Cage& cage) {
    const TopoMeshFace nose = faceNear(cage, {0, -4, 0});
    pull(cage, nose, {0, -1, -0.25}, {0.8, 1, 0.55});
    pull(cage, nose, {0, -0.9, -0.1}, {0.3, 1, 0.3});

    const TopoMeshFace tail = faceNear(cage, {0, 4, 0});
    pull(cage, tail, {0, 1.2, 0.25}, {0.6, 1, 0.55});
    pull(cage, tail, {0, 1.4, 0.15}, {0.6, 1, 0.5});
    // The two pulls take the end of the tail from y = 4 to 5.2 and then 6.6, so the faces of its
    // last stretch centre on y = 5.9. Both are looked up before either is pulled.
    const TopoMeshFace fin = faceNear(cage, {0, 5.9, 0.7});
    const TopoMeshFace stabiliser = faceNear(cage, {0.4, 5.9, 0.3});
    pull(cage, fin, {0, 0, 0.15}, {0.4, 1, 1});
    pull(cage, fin, {0, 1.1, 2.2}, {0.5, 0.5, 1});
    pull(cage, stabiliser, {0.2, 0, 0}, {1, 1, 0.4});
    pull(cage, stabiliser, {2.2, 0.9, 0.1}, {1, 0.5, 0.5});

    // The pulls add 0.25, 2.2, 4 and 0.3 to the side at x = 0.8, so the tip of the cage ends at x
    // = 7.55 and its mirror image at -7.55.
    const TopoMeshFace wing = faceNear(cage, {0.8, 0, 0});
    pull(cage, wing, {0.25, -0.3, -0.25}, {1, 1, 0.3});
    pull(cage, wing, {2.2, 0.6, 0.1}, {1, 0.7, 0.7});
    pull(cage, wing, {4, 1.7, 0.3}, {1, 0.45, 0.4});
    pull(cage, wing, {0.3, 0.2, 0.05}, {1, 0.9, 1});
    addRing(cage, {0.8, -2.7, 0.7});

    // A narrow bevel keeps the tip of the fin from being smoothed away.
    std::vector<TopoMeshEdge> tip;
    // By now the fin's handle names its topmost cap, so these are the edges of the tip. Bevelling
    // earlier would round a face that is still to be pulled.
    for (const TopoMeshEdge edge : fin.edges()) tip.push_back(edge);
    require(SubdivBevel().bevel(cage, tip, 0.03, 2, false, 1), "bevelling");
}

}  // namespace

int main(int argc, char** argv) {
    SubdivContext* context = createSubdivContext();
    const auto cage = createSubdivControlCage();
    cage->getAlg()->setContext(context);
    makeBox(*cage, {}, {1.6, 8, 1.6}, 1, 3, 1, true, false, false);
    // Taken after the box is made, so resetting goes back to the box and not to an empty cage.
    const auto box = cage->getAlg()->createUndoState();

    model(*cage);
    require(cage->getAlg()->hasValidSymmetry(), "keeping the mirror");
    const skGeom::BoundingBox bounds = cage->getAlg()->getBoundingBox();
    std::printf("%d faces, wing tips at x = %.2f and %.2f\n", cage->getNumFaces(), bounds.min[0], bounds.max[0]);

    Scene scene;
    addFaces(scene, *cage->getMesh());
    addEdges(scene, *cage);
    // Set between the cage and the limit surface, so that the two are drawn apart.
    scene.place({13, 9, 0});
    addLimitSurface(scene, *cage, kSand);
    scene.viewFrom({0.7, -1, 0.75});
    scene.write(argc, argv, "aeroplane");

    cage->getAlg()->resetToState(*box);
    // A box of 1 x 3 x 1 divisions has 2 (1*3 + 3*1 + 1*1) = 14 faces.
    require(cage->getNumFaces() == 14, "undoing");
    deleteSubdivContext(context);
}
