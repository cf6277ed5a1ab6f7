/*
 * Sizes a grid of vertices from its cell counts and gives them texture coordinates, spread evenly
 * over a range or remapped to lengths measured on the surface. measureChordLengths has to run
 * before createChordLengthMapping, which reads the range and the two distance tables stored there.
 * An axis with no table passes its coordinates through unchanged.
 */
#include <strata/GridMesh.h>

#include <algorithm>

namespace skGeom {

// At least one cell each way, so the divisions by the cell counts below are sound; 3 by 2 cells
// take 4 * 3 = 12 vertices.
GridMesh::GridMesh(int cellsU, int cellsV) : mCellsU(std::max(cellsU, 1)), mCellsV(std::max(cellsV, 1)) {
    resizeVertexArray((mCellsU + 1) * (mCellsV + 1));
}

void createUniformParameterization(GridMesh& grid, const char* name, const skLinear::Range2d& range) {
    float* uvs = grid.createAttribute(name, 2)->asFloat();
    for (int j = 0; j <= grid.cellsV(); ++j) {
        for (int i = 0; i <= grid.cellsU(); ++i) {
            *uvs++ = static_cast<float>(range.min[0] + range.size()[0] * i / grid.cellsU());
            *uvs++ = static_cast<float>(range.min[1] + range.size()[1] * j / grid.cellsV());
        }
    }
}

void ChordLengthParameterization::measureChordLengths(const GridMesh& grid, const skLinear::Range2d& range) {
    mRange = range;
    const int cells[] = {grid.cellsU(), grid.cellsV()};
    for (int axis = 0; axis < 2; ++axis) {
        const auto pointOf = [&](int along, int line) {
            return pointAt(grid.getVertices(), axis == 0 ? grid.indexOf(along, line) : grid.indexOf(line, along));
        };
        const int lines = cells[1 - axis] + 1;
        mDistances[axis] = {0};
        for (int cell = 0; cell < cells[axis]; ++cell) {
            double sum = 0;
            for (int line = 0; line < lines; ++line) sum += (pointOf(cell + 1, line) - pointOf(cell, line)).length();
            // The tables are cumulative: cells + 1 entries from 0, each step the mean length of
            // that cell's edges over all the lines that cross it.
            mDistances[axis].push_back(mDistances[axis].back() + sum / lines);
        }
    }
}

void ChordLengthParameterization::createChordLengthMapping(const MeshAttributes& uvs, MeshAttributes& chordal,
                                                           int count) const {
    for (int k = 0; k < 2 * count; ++k) {
        const std::vector<double>& distances = mDistances[k % 2];
        double value = uvs.asFloat()[k];
        if (!distances.empty()) {
            const auto cells = static_cast<double>(distances.size() - 1);
            const double position = (value - mRange.min[k % 2]) / mRange.size()[k % 2] * cells;
            // The cell is clamped so that cell + 1 stays in the table, but the position is not, so
            // values outside the range continue the slope of the end cell. With distances 0, 1, 4
            // over the range 0 to 1, the value 0.75 has position 1.5 in cell 1 and maps to 1 + 0.5
            // * 3 = 2.5.
            const auto cell = static_cast<std::size_t>(position > 0 ? std::min(position, cells - 1) : 0);
            value = distances[cell] + (position - static_cast<double>(cell)) * (distances[cell + 1] - distances[cell]);
        }
        chordal.asFloat()[k] = static_cast<float>(value);
    }
}

}  // namespace skGeom
