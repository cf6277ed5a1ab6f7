// Draws a cage, its limit surface as NURBS patches, and the same with the edges round its top creased.

#include <quillory/SubdivExtrudeFaces.h>

#include "Cage.h"

using namespace example;

int main(int argc, char** argv) {
    skVek::SubdivContext* context = skVek::createSubdivContext();
    const auto cage = makeCubeCage(context);
    // Pulls the top up by 2 and the right side out by 2. kTop has to find the raised face
    // afterwards, as the creasing below looks it up again.
    for (const auto& [face, direction] : {std::pair(kTop, skLinear::Vector::z), {kRight, skLinear::Vector::x}}) {
        skVek::SubdivExtrudeFaces extrusion;
        extrusion.extrude(*cage, {cage->getFace(face)});
        extrusion.offset(direction, 2);
    }

    Scene scene;
    addFaces(scene, *cage->getMesh());
    addEdges(scene, *cage);
    // The cage now spans x from -1 to 3, so steps of 5.5 leave gaps of 1.5.
    scene.place({5.5, 0, 0});
    addLimitSurface(scene, *cage, kSand);
    addEdges(scene, *cage);

    for (skGeom::TopoMeshEdge edge : cage->getFace(kTop).edges()) {
        // The two directions of an edge have separate records, and both get the flag.
        skVom::subdivTopo::edgeRecord(edge).creased = skVom::subdivTopo::edgeRecord(edge.twin()).creased = true;
    }
    // The flags went straight into the records, so the topology is rebuilt before the surface is
    // drawn again.
    cage->getAlg()->reconstructTopology();
    scene.place({11, 0, 0});
    addLimitSurface(scene, *cage, kGreen);
    addEdges(scene, *cage);

    scene.viewFrom({0.3, -1, 0.5});
    scene.write(argc, argv, "limit_surface");
    skVek::deleteSubdivContext(context);
}
