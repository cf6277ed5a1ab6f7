/*
 * Moves control vertices of a cage, either to given points or, for the corners of one face,
 * towards the average of their neighbours. The relaxation works out all its targets from the
 * unmoved cage and hands them over as one batch, so no corner is averaged with another that has
 * already moved. The batch goes to the kernel as two parallel lists, grips and points, in a single
 * symmetric move.
 */
#include <quillory/SubdivMoveCV.h>
#include <strata/TopoMeshIterators.h>

#include "CageEdit.h"
#include "morphel/Edits.h"

namespace skVek {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshVertex;
using skLinear::Point;

namespace {

// A boundary vertex is drawn only by neighbours that are also on the boundary, so inner vertices
// do not pull the rim inwards.
std::vector<TopoMeshVertex> relaxingNeighbours(TopoMeshVertex vertex) {
    const bool inner = !vertex.onBoundary();
    std::vector<TopoMeshVertex> neighbours;
    for (const TopoMeshEdge edge : skGeom::TopoMeshEdgeVertexIterator(vertex, true)) {
        if (inner || edge.endVertex().onBoundary()) neighbours.push_back(edge.endVertex());
        // A spoke on the boundary may have only a half-edge that runs towards the vertex. The
        // iterator gives outgoing ones, so this neighbour is taken from the incoming side.
        if (!edge.prev().twin()) neighbours.push_back(edge.prev().vertex());
    }
    return neighbours;
}

}  // namespace

SubdivMoveCV& SubdivMoveCV::operator=(const SubdivMoveCV&) = default;
SubdivMoveCV& SubdivMoveCV::operator=(SubdivMoveCV&&) noexcept = default;

void SubdivMoveCV::moveCV(DataCage& cage, std::vector<std::pair<TopoMeshVertex, Point>> targets) {
    CageEdit edit(cage, SubdivTopoManip::Finish);
    morphel::SurfaceLock lock(edit.surface());
    std::vector<morphel::ChainIndexRef> grips;
    std::vector<morphel::HPoint> points;
    for (const auto& [vertex, point] : targets) {
        const morphel::VertIndex vert(static_cast<std::uint32_t>(DataCage::getId(vertex)));
        // A vertex the surface lacks still gets an entry, kNone, which keeps grips and points in
        // step.
        const morphel::GripIndex grip(lock.exists(vert) ? morphels_FnGrip_getCentralGripI(lock.surface, vert)
                                                        : morphel::kNone);
        grips.emplace_back(lock.chain, grip);
        points.emplace_back(point[0], point[1], point[2], 1);
    }
    morphel::FnGrip::moveGripSym(grips, points, edit.scope({&lock}));
}

bool subdivRelax(DataCage& cage, skLinear::AffineMatrix toFrame, skLinear::AffineMatrix fromFrame,
                 skGeom::TopoMeshFace face, double weight) {
    if (!face || !face.edge()) return false;
    std::vector<std::pair<TopoMeshVertex, Point>> targets;
    for (const TopoMeshEdge edge : face.edges()) {
        const TopoMeshVertex corner = edge.vertex();
        if (corner.onBoundary() && corner.valence() == 1) continue;
        const Point own = corner.point() * toFrame;
        const std::vector<TopoMeshVertex> neighbours = relaxingNeighbours(corner);
        skLinear::Vector pull(0, 0, 0);
        for (const TopoMeshVertex neighbour : neighbours) pull += neighbour.point() * toFrame - own;
        // The divisor counts the corner itself. With own x at 0 and neighbours at 4, 4 and 8, the
        // pull is 16 and a weight of 1 moves it by 16 / 4 = 4, the mean of all four. Without
        // neighbours it divides by 1 and the corner stays.
        targets.emplace_back(corner, (own + pull * (weight / static_cast<double>(neighbours.size() + 1))) * fromFrame);
    }
    if (targets.empty()) return false;
    SubdivMoveCV::moveCV(cage, std::move(targets));
    return true;
}

}  // namespace skVek
