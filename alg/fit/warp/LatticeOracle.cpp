#include <nk/faces.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <nk/stitch.h>
#include <parlo/tolerances.h>
#include <plinth/Progress.h>
#include <plinth/report.h>
#include <quillory/LatticeOracle.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshOps.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "lattice_mesh.h"

namespace skVek {

using skLinear::Point;
using skLinear::Vector;

namespace {

/// Null unless every face has a surface, since a hull with a hole has no inside.
nk::Owned<nk_shell> hullShell(skWarp::Lattice& lattice) {
    sk::vector<sk::Reference<skWarp::LatticeFace>> faces;
    if (!lattice.getLatticeFaces(faces)) return nullptr;
    nk::Owned<nk_shell> shell;
    for (const auto& latticeFace : faces) {
        nk_face* face = latticeFace ? nk_face_srf(latticeFace->surface) : nullptr;
        if (!face) return nullptr;
        latticeFace->ownsSurface = false;
        if (shell) {
            nk::appendRing(shell->first, face);
            face->shell = shell.get();
        } else {
            shell.reset(nk_sh_face(face));
        }
    }
    // Joining face by face would search the whole shell each time.
    if (shell) nk::stitch(nk::membersOf(shell->first), get_max_continuity_gap());
    return shell;
}

/// The box holds the lattice's corners as doubles, unrounded, but a point that a caller places on one of its faces from
/// those corners strays from it by a unit or two in the last place of its coordinates. This allows eight.
double boxReach(const skLinear::Range3d& box) {
    double largest = 0;
    for (int axis = 0; axis < 3; ++axis)
        largest = std::max({largest, std::abs(box.min[axis]), std::abs(box.max[axis])});
    return std::max(skLinear::epsilonTol, 8 * std::numeric_limits<double>::epsilon() * largest);
}

}  // namespace

LatticeOracle::LatticeOracle() = default;

LatticeOracle::LatticeOracle(sk::Reference<skWarp::Lattice> lattice) {
    setLattice(std::move(lattice));
    LatticeOracle::setNumThreads(1);
}

LatticeOracle::LatticeOracle(const LatticeOracle& other)
    : Oracle(other),
      mLattice(other.mLattice),
      mBox(other.mBox),
      mHull(other.mHull),
      mAdjacency(other.mAdjacency),
      mQueries(other.mQueries) {
    if (mLattice) watchLattice();
}

LatticeOracle::~LatticeOracle() = default;

void LatticeOracle::setLattice(sk::Reference<skWarp::Lattice> lattice) {
    if (!lattice) return;
    mLattice = std::move(lattice);
    watchLattice();
    mBox = mLattice->boundingBox();

    const nk::Owned<nk_shell> shell = hullShell(*mLattice);
    if (shell) mHull = latticeMesh(shell.get());
    if (!mHull) return;
    skUtil::cout << "mesh has " << mHull->getNumTriangles() << " triangles." << std::endl;

    // On a crease the tessellation's normals are those of one face only, and would misjudge points beyond the other.
    mHull->deleteNormals();
    mHull->deleteUVs();
    skUtil::Progress progress;
    skGeom::meshCompact(*mHull, progress);
    skGeom::meshComputeNormals(*mHull);
    skGeom::meshComputeTriangleNormals(*mHull);
    mAdjacency = mLattice->meshCache().getAdjTris(*mHull);
}

void LatticeOracle::watchLattice() {
    mLattice->topoModified.connect(mSignalClient, [this](skWarp::Lattice* changed) { onTopoModified(changed); });
}

void LatticeOracle::cleanup() {
    mQueries.clear();
    mAdjacency = nullptr;
    mHull.reset();
    mLattice.reset();
}

void LatticeOracle::onTopoModified(skWarp::Lattice* lattice) {
    if (lattice == mLattice.get()) cleanup();
}

void LatticeOracle::setNumThreads(int count) {
    if (!mLattice || !mHull) return;
    skGeom::MeshCache& cache = mLattice->meshCache();
    const skGeom::Octree& octree = *cache.getOctree(*mHull, kLatticeOctreeCellSize);
    const skGeom::OctreeTris& triangles = *cache.getOctreeTris(*mHull);
    while (std::ssize(mQueries) < count) mQueries.emplace_back(*mHull, octree, triangles);
}

bool LatticeOracle::isValid() const { return mLattice && mHull && !mQueries.empty(); }

bool LatticeOracle::isOutside(const Point& point, int thread) const {
    if (!isValid()) return false;
    if (!mBox.isEmpty() && !mBox.contains(point, boxReach(mBox))) return true;
    if (thread < 0 || thread >= std::ssize(mQueries)) return false;

    skGeom::MeshCoord coord;
    mQueries[thread].compute(point, &coord);
    if (!coord.valid()) return true;
    const Point nearest = coord.evaluate(mHull->getVertices(), mHull->getTriangles());
    // The hull's corners are floats: a point on the hull is as far from it as their rounding takes the hull.
    const double onHull = std::max(skLinear::epsilonTol, floatReach(*mHull, coord));
    return !equivalent(point, nearest, onHull) && dot(point - nearest, hullNormal(coord)) > 0;
}

/// The angle-weighted normal of the vertex, edge or triangle that the place lies on. It tells the sides apart for every
/// point whose nearest place that is, however sharp the crease.
Vector LatticeOracle::hullNormal(const skGeom::MeshCoord& coord) const {
    constexpr double kNegligibleWeight = 1e-9;
    int corners[3] = {};
    int count = 0;
    for (int k = 0; k < 3; ++k)
        if (coord.weights[k] > kNegligibleWeight) corners[count++] = mHull->getTriangle(coord.triangle)[k];
    if (count == 1) return skGeom::vectorAt(mHull->getNormals(), corners[0]);
    if (count == 3) return skGeom::vectorAt(mHull->getTriangleNormals(), coord.triangle);

    Vector sum;
    for (const int triangle : mAdjacency->around(corners[0]))
        if (const int* own = mHull->getTriangle(triangle); std::count(own, own + 3, corners[1]) > 0)
            sum += skGeom::vectorAt(mHull->getTriangleNormals(), triangle);
    return sum;
}

void LatticeOracle::writePF(ioWriteContext&) {}

}  // namespace skVek
