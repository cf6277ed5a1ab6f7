/*
 * Builds a cube as a subdivision cage, finds faces and edges by position, and passes cages on to a
 * Scene as flat faces, edge lines or smooth patches. The drawing functions read the cage's mesh
 * and keep nothing themselves. A failed build or evaluation ends the program through require.
 */
#include "Cage.h"

#include <nk/nk.h>
#include <quillory/LimnSubdiv.h>

#include <cstdio>

namespace example {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skLinear::Point;

std::unique_ptr<skVom::SubdivControlCage> makeCubeCage(skVek::SubdivContext* context) {
    skGeom::TopoMesh cube;
    skGeom::TopoMeshVertex v[8];
    // Bits 0, 1 and 2 of i choose the signs of x, y and z: 5 is binary 101 and gives (1, -1, 1).
    for (int i = 0; i < 8; ++i) v[i] = cube.allocVertex(Point(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    // The rows follow the order of CubeFace, whose values serve as face ids. Corners run
    // anticlockwise as seen from outside, so two neighbouring faces walk their common edge in
    // opposite directions.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& [a, b, c, d] : faces) cube.allocQuad(v[a], v[b], v[c], v[d]);

    auto cage = skVek::createSubdivControlCage();
    cage->getAlg()->setContext(context);
    require(cage->getAlg()->resetControlCageToMesh(&cube), "building the cage");
    return cage;
}

Point centreOf(TopoMeshFace face) {
    std::vector<Point> corners;
    for (const TopoMeshEdge edge : face.edges()) corners.push_back(edge.vertex().point());
    return skLinear::combine(face.numVertices(), corners.data());
}

// Measures to the centres of faces, not to the faces themselves. On a tie the earlier face stays.
// The mesh needs at least one face.
TopoMeshFace faceNear(const skVom::SubdivControlCage& cage, const Point& point) {
    const auto mesh = cage.getMesh();
    TopoMeshFace nearest = mesh->firstFace();
    for (const TopoMeshFace face : mesh->faces())
        if (distance(centreOf(face), point) < distance(centreOf(nearest), point)) nearest = face;
    return nearest;
}

// Looks no further than the nearest face, so the result is the direction of the edge that belongs
// to that face.
TopoMeshEdge edgeNear(const skVom::SubdivControlCage& cage, const Point& point) {
    TopoMeshEdge nearest;
    for (const TopoMeshEdge edge : faceNear(cage, point).edges())
        if (!nearest || distance(edge.midpoint(), point) < distance(nearest.midpoint(), point)) nearest = edge;
    return nearest;
}

void addFaces(Scene& scene, const skGeom::TopoMesh& mesh, Colour colour) {
    for (TopoMeshFace face : mesh.faces()) {
        std::vector<Point> corners;
        for (TopoMeshEdge edge : face.edges()) corners.push_back(edge.vertex().point());
        scene.addPolygon(corners, colour);
    }
}

void addLimitSurface(Scene& scene, const skVom::SubdivControlCage& cage, Colour colour) {
    const sk::Reference<skGeom::TopoMesh> mesh = cage.getMesh();
    skVek::LimnSubdiv subdiv(*mesh);
    int patches = 0;
    int spans = 0;
    for (TopoMeshFace face : mesh->faces()) {
        for (nk_surface* patch : subdiv.getNurbs(face)) {
            // Passes u and v on unscaled, which takes the patch to be defined over the unit
            // square.
            const auto point = [patch](double u, double v) {
                Point p;
                require(nk_eval_srf_0(u, v, patch, p.data()), "evaluating a patch");
                return p;
            };
            scene.addSurface(point, colour, 16);
            ++patches;
            spans += patch->spansU * patch->spansV;
            // The patches are this loop's to free. addSurface has taken all its samples by now, so
            // nothing needs the patch any more.
            nk_delete(&patch);
        }
    }
    require(patches >= cage.getNumFaces(), "making patches for each face");
    std::printf("%d patches of %d spans in all\n", patches, spans);
}

void addEdges(Scene& scene, const skVom::SubdivControlCage& cage) {
    const sk::Reference<skGeom::TopoMesh> mesh = cage.getMesh();
    for (TopoMeshEdge edge : mesh->edges()) {
        // The mesh lists an edge once for each direction; keeping the preferred one draws it once.
        if (edge != skVom::getPreferredEdge(edge)) continue;
        const Point ends[] = {edge.vertex().point(), edge.endVertex().point()};
        scene.addPolyline(ends, skVom::isCreased(edge) ? kRed : kInk);
    }
}

}  // namespace example
