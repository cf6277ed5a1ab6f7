#pragma once

#include <strata/PointMesh.h>

namespace skGeom {

/// The corners of a grid of cells, u running fastest. There is at least one cell each way.
class STRATA_EXPORT GridMesh : public PointMesh {
public:
    GridMesh(int cellsU, int cellsV);

    int cellsU() const { return mCellsU; }
    int cellsV() const { return mCellsV; }
    int indexOf(int i, int j) const { return j * (mCellsU + 1) + i; }

private:
    int mCellsU;
    int mCellsV;
};

/// Gives the vertices even parameters over `range`, in the attribute `name`.
STRATA_EXPORT void createUniformParameterization(GridMesh& grid, const char* name, const skLinear::Range2d& range);

/// Maps each parameter of a surface to the distance from the start of its domain, averaged over the parameter lines.
class STRATA_EXPORT ChordLengthParameterization {
public:
    /// `grid` samples the surface evenly over `range`.
    void measureChordLengths(const GridMesh& grid, const skLinear::Range2d& range);
    /// Maps `count` pairs of floats. Before any measurement they are copied.
    void createChordLengthMapping(const MeshAttributes& uvs, MeshAttributes& chordal, int count) const;

private:
    skLinear::Range2d mRange;
    std::vector<double> mDistances[2];
};

}  // namespace skGeom
