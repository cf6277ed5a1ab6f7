// Draws a cage, its limit surface as NURBS patches, and the same with the edges round its top creased.

#include <nk/nk.h>
#include <quillory/LimnSubdiv.h>
#include <quillory/SubdivExtrudeFaces.h>

#include <cstdio>

#include "Cage.h"

using namespace example;

namespace {

void addLimitSurface(Scene& scene, const skVom::SubdivControlCage& cage, Colour colour) {
    const sk::Reference<skGeom::TopoMesh> mesh = cage.getMesh();
    skVek::LimnSubdiv subdiv(*mesh);
    int patches = 0;
    int spans = 0;
    for (skGeom::TopoMeshFace face : mesh->faces()) {
        for (nk_surface* patch : subdiv.getNurbs(face)) {
            const auto point = [patch](double u, double v) {
                skLinear::Point p;
                require(nk_eval_srf_0(u, v, patch, p.data()), "evaluating a patch");
                return p;
            };
            scene.addSurface(point, colour, 16);
            ++patches;
            spans += patch->spansU * patch->spansV;
            nk_delete(&patch);
        }
    }
    require(patches == cage.getNumFaces(), "making a patch for each quadrilateral");
    std::printf("%d patches of %d spans in all\n", patches, spans);
    addEdges(scene, cage);
}

}  // namespace

int main(int argc, char** argv) {
    skVek::SubdivContext* context = skVek::createSubdivContext();
    const auto cage = makeCubeCage(context);
    for (const auto& [face, direction] : {std::pair(kTop, skLinear::Vector::z), {kRight, skLinear::Vector::x}}) {
        skVek::SubdivExtrudeFaces extrusion;
        extrusion.extrude(*cage, {cage->getFace(face)});
        extrusion.offset(direction, 2);
    }

    Scene scene;
    addFaces(scene, *cage->getMesh());
    addEdges(scene, *cage);
    scene.place({5.5, 0, 0});
    addLimitSurface(scene, *cage, kSand);

    for (skGeom::TopoMeshEdge edge : cage->getFace(kTop).edges()) {
        skVom::subdivTopo::edgeRecord(edge).creased = skVom::subdivTopo::edgeRecord(edge.twin()).creased = true;
    }
    cage->getAlg()->reconstructTopology();
    scene.place({11, 0, 0});
    addLimitSurface(scene, *cage, kGreen);

    scene.viewFrom({0.3, -1, 0.5});
    scene.write(argc, argv, "limit_surface");
    skVek::deleteSubdivContext(context);
}
