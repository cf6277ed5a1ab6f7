// Extrudes a face of a cage, drags a vertex, and undoes both.

#include <quillory/SubdivExtrudeFaces.h>
#include <quillory/SubdivMoveCV.h>

#include <cstdio>

#include "Cage.h"

int main(int argc, char** argv) {
    using namespace example;
    skVek::SubdivContext* context = skVek::createSubdivContext();
    const auto cage = makeCubeCage(context);
    // This one state serves both as the reference for the comparisons and as the target of the
    // undo.
    const auto cube = cage->getAlg()->createUndoState();

    Scene scene;
    double x = 0;
    // The counts are against the cube, not the previous step, so they take in all edits so far.
    // Each call also moves the drawing 4 further along x.
    const auto show = [&](const char* step) {
        skVek::SubdivControlCage::TopoChanges changes;
        require(cage->getAlg()->getChangesSince(*cube, changes), "comparing with the cube");
        std::printf("%-9s %2d faces: %zu added and %zu changed since the cube\n", step, cage->getNumFaces(),
                    changes.addedFaces.size(), changes.changedFaces.size());
        scene.place({x += 4, 0, 0});
        addFaces(scene, *cage->getMesh());
        addEdges(scene, *cage);
    };
    show("start");

    skVek::SubdivExtrudeFaces extrusion;
    extrusion.extrude(*cage, {cage->getFace(kTop)});
    extrusion.offset(skLinear::Vector::z, 1.5);
    // Four side faces join the six of the cube, while the raised cap keeps the place of the old
    // top.
    require(cage->getNumFaces() == 10, "extruding");
    show("extruded");

    // Looked up after the extrusion, so this is a corner of the raised cap.
    const skGeom::TopoMeshVertex corner = cage->getFace(kTop).edge().vertex();
    skVek::SubdivMoveCV().moveCV(*cage, {{corner, corner.point() + skLinear::Vector(-0.6, -0.6, 0.8)}});
    show("dragged");

    cage->getAlg()->resetToState(*cube);
    require(cage->getNumFaces() == 6, "undoing");
    show("undone");

    scene.viewFrom({0.3, -1, 0.5});
    scene.write(argc, argv, "cage_editing");
    skVek::deleteSubdivContext(context);
}
