#pragma once

#include <bendry/Lattice.h>
#include <bendry/Oracle.h>
#include <quillory/export.h>
#include <strata/CompactMesh.h>
#include <strata/MeshQueries.h>

namespace skVek {

/// Tells whether points lie outside a lattice, by their nearest point on a tessellation of its hull.
/// The tessellation is coarse, so a point very near a curved face may be misjudged.
/// It keeps the shape that the lattice had at construction, and becomes invalid when the lattice's topology changes.
class QUILLORY_EXPORT LatticeOracle : public skWarp::Oracle {
public:
    /// Stays invalid.
    LatticeOracle();
    /// Ready for one thread, or invalid when the hull cannot be tessellated. Prints the number of its triangles.
    explicit LatticeOracle(sk::Reference<skWarp::Lattice> lattice);
    /// Shares the lattice and the hull, and serves as many threads.
    LatticeOracle(const LatticeOracle& other);
    ~LatticeOracle() override;

    /// Never lowers the number. Not safe while queries run.
    void setNumThreads(int count) override;
    bool isValid() const override;
    /// A point on the hull is inside. The hull is held in floats, so a point counts as on it within twice their
    /// rounding there: about 1.2e-7 of its distance from the origin, 1e-3 at 1e4 away. Beyond the lattice's box, which
    /// is held in doubles, a point is outside from eight units in the last place of the box's coordinates on: 1.8e-9 at
    /// 1e6 away. Every point is inside for an
    /// invalid oracle, and every point in the lattice's box for a thread index that was not announced. Threads may ask
    /// at once.
    bool isOutside(const skLinear::Point& point, int thread) const override;
    /// Writes nothing.
    void writePF(ioWriteContext& context) override;

private:
    void setLattice(sk::Reference<skWarp::Lattice> lattice);
    void watchLattice();
    void cleanup();
    void onTopoModified(skWarp::Lattice* lattice);
    skLinear::Vector hullNormal(const skGeom::MeshCoord& coord) const;

    skRTB::SignalClient mSignalClient;
    sk::Reference<skWarp::Lattice> mLattice;
    skLinear::Range3d mBox;
    sk::Reference<skGeom::CompactMesh> mHull;
    const skGeom::MeshAdjTris* mAdjacency = nullptr;
    sk::vector<skGeom::MeshClosestPoint> mQueries;
};

}  // namespace skVek
