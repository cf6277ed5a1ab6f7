/*
 * Turns plain data into warp inputs: a callable on points becomes a sequence of one warp, and a
 * list of integer cells becomes a lattice whose neighbours share vertices.
 */
#pragma once

// Warps and lattices for the programs that link the warp library.

#include <bendry/Lattice.h>
#include <bendry/WarpSequence.h>

namespace fixtures {

using PointMap = std::function<skLinear::Point(const skLinear::Point&)>;

class FunctionWarp : public skWarp::BaseWarp {
public:
    explicit FunctionWarp(PointMap map) : mMap(std::move(map)) {}
    // The integer argument is ignored, so the map alone decides the result.
    void evaluate(skLinear::Point& point, int) const override { point = mMap(point); }

private:
    PointMap mMap;
};

inline skWarp::WarpSequence warpOf(PointMap map) {
    skWarp::WarpSequence sequence;
    sequence.append(new FunctionWarp(std::move(map)));
    return sequence;
}

using GridIndex = std::array<int, 3>;

/// The unit cells with these lowest corners, moved by `placement`.
inline sk::Reference<skWarp::Lattice> latticeOf(const std::vector<GridIndex>& cells,
                                                const skLinear::AffineMatrix& placement = {}) {
    sk::Reference<skWarp::Lattice> lattice(new skWarp::Lattice);
    std::map<GridIndex, skGeom::TopoMeshVertex> vertices;
    for (const GridIndex& cell : cells) {
        skWarp::Lattice::Cell corners;
        for (int k = 0; k < 8; ++k) {
            // The bits of k pick the corner, x lowest: k = 5 adds (1, 0, 1).
            const GridIndex at{cell[0] + k % 2, cell[1] + k / 2 % 2, cell[2] + k / 4};
            // Looking up by integer corner adds a shared vertex once, which keeps touching cells
            // connected.
            if (!vertices[at]) vertices[at] = lattice->addVertex(skLinear::Point(at.data()) * placement);
            corners[k] = vertices[at];
        }
        lattice->addCell(corners);
    }
    return lattice;
}

// Three cells around a concave edge at x = y = 1, giving 16 distinct vertices, not 24.
inline const std::vector<GridIndex> kLShape{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

}  // namespace fixtures
