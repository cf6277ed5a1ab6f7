/*
 * Maintains the outer hull of a set of hexahedral cells and turns it into bilinear patches. Adding
 * a cell orients its six sides outward, cancels those that a neighbour already shows and adds the
 * rest. Patches are built from the current hull on request, so later moves do not reach them.
 */
#include <bendry/Lattice.h>
#include <nk/flatten.h>
#include <nk/objects.h>

#include <algorithm>

namespace skWarp {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skGeom::TopoMeshVertex;
using skLinear::Vector;

namespace {

using Quad = std::array<TopoMeshVertex, 4>;

/// Anticlockwise from outside, for a right-handed cell.
constexpr int kSides[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};

/// The sign of the Jacobian at the cell's centre is its handedness.
double centralJacobian(const Lattice::Cell& corners) {
    // Each axis sums four matching edges, so a unit cube gives 4 * 4 * 4 = 64; only the sign and a
    // zero matter.
    Vector axes[3];
    for (int axis = 0; axis < 3; ++axis)
        for (int corner = 0; corner < 8; ++corner)
            if (const int bit = 1 << axis; corner & bit)
                axes[axis] += corners[corner].point() - corners[corner - bit].point();
    return dot(cross(axes[0], axes[1]), axes[2]);
}

Quad reversed(const Quad& quad) { return {quad[0], quad[3], quad[2], quad[1]}; }

TopoMeshFace findFace(const Quad& quad) {
    // Starting from the edges at quad[0] finds the face whichever edge it begins with, but only in
    // the same winding.
    for (const TopoMeshEdge edge : quad[0].edges())
        if (edge.endVertex() == quad[1] && edge.next().endVertex() == quad[2] && edge.prev().vertex() == quad[3])
            return edge.face();
    return {};
}

sk::Reference<LatticeFace> patchOf(Lattice* lattice, TopoMeshFace side) {
    // Follows the loop's winding, so that the u direction cross the v direction points outward.
    constexpr int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    sk::Reference<LatticeFace> face(new LatticeFace(lattice, nullptr));
    nk::Surface patch(nk::Basis::bezier(1), nk::Basis::bezier(1), 3);
    TopoMeshEdge edge = side.edge();
    for (const auto& [i, j] : kCorners) {
        patch.setCv(i, j, nk::Vec3::load(edge.vertex().point().data()));
        // Corner (1, 0), for example, gets u from 0.5 to 1 and v from 0 to 0.5.
        face->vertexRanges[edge.vertex()] = {{i / 2.0, j / 2.0}, {(i + 1) / 2.0, (j + 1) / 2.0}};
        edge = edge.next();
    }
    face->surface = nk::toRecord(patch);
    return face;
}

}  // namespace

TopoMeshVertex Lattice::addVertex(const skLinear::Point& point) { return mTopology.allocVertex(point); }

bool Lattice::addCell(const Cell& corners) {
    for (const TopoMeshVertex corner : corners)
        if (!corner || std::count(corners.begin(), corners.end(), corner) > 1) return false;
    const double jacobian = centralJacobian(corners);
    // Written as a negation so that NaN is refused along with zero.
    if (!(std::abs(jacobian) > 0)) return false;

    std::vector<Quad> added;
    std::vector<TopoMeshFace> covered;
    for (const auto& side : kSides) {
        const Quad listed{corners[side[0]], corners[side[1]], corners[side[2]], corners[side[3]]};
        const Quad outward = jacobian > 0 ? listed : reversed(listed);
        if (findFace(outward)) return false;
        // Neighbours wind a shared side in opposite orders, so a match here is a side that becomes
        // interior.
        if (const TopoMeshFace shared = findFace(reversed(outward)))
            covered.push_back(shared);
        else
            added.push_back(outward);
    }
    // Changes start only after all six sides have passed, so a refusal leaves the hull intact.
    for (const TopoMeshFace face : covered) mTopology.deleteFace(face);
    for (const Quad& quad : added)
        for (const TopoMeshEdge edge : mTopology.allocFace(quad).edges()) mTopology.findTwin(edge);
    topoModified.send(this);
    return true;
}

void Lattice::moveVertex(TopoMeshVertex vertex, const skLinear::Point& point) {
    if (!vertex) return;
    mTopology.setPoint(vertex, point);
    vertexModified.send(this);
}

skLinear::Range3d Lattice::boundingBox() const {
    skLinear::Range3d box;
    for (const TopoMeshVertex vertex : mTopology.vertices()) box.extend(vertex.point());
    return box;
}

bool Lattice::getLatticeFaces(sk::vector<sk::Reference<LatticeFace>>& faces) {
    faces.clear();
    // Each patch holds a reference, so without another holder releasing the last patch would
    // delete the lattice.
    if (referenceCount() == 0) return false;
    for (const TopoMeshFace side : mTopology.faces()) faces.push_back(patchOf(this, side));
    return !faces.empty();
}

LatticeFace::~LatticeFace() {
    if (ownsSurface) nk_delete(&surface);
}

}  // namespace skWarp
