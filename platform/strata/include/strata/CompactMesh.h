#pragma once

#include <strata/PointMesh.h>

namespace skGeom {

/// Triangles and line strips over the vertices of a point mesh, in flat arrays.
class STRATA_EXPORT CompactMesh : public PointMesh {
public:
    using PointMesh::PointMesh;

    int getNumTriangles() const { return static_cast<int>(mTriangles.size() / 3); }
    /// Three vertex indices a triangle, anticlockwise seen from outside.
    int* getTriangles() { return dataOrNull(mTriangles); }
    const int* getTriangles() const { return dataOrNull(mTriangles); }
    /// The three vertex indices of one triangle.
    const int* getTriangle(int triangle) const { return mTriangles.data() + 3 * static_cast<std::size_t>(triangle); }
    /// Drops the triangle normals and the triangle selection.
    void resizeTriangleArray(int numTriangles);

    /// Three floats a triangle.
    float* getTriangleNormals() { return dataOrNull(mTriangleNormals); }
    const float* getTriangleNormals() const { return dataOrNull(mTriangleNormals); }
    float* allocTriangleNormalArray();

    /// Empty until somebody sizes it.
    BitVector& getSelectedTriangles() { return mSelectedTriangles; }
    const BitVector& getSelectedTriangles() const { return mSelectedTriangles; }

    /// Makes room for `numStrips` strips of `numPoints` vertex indices in all, and drops the lines.
    void resizeLineStripArrays(int numPoints, int numStrips);
    int getNumLineStrips() const { return static_cast<int>(mStripLengths.size()); }
    int getNumLineStripPoints() const { return static_cast<int>(mStripPoints.size()); }
    int* getLineStripPoints() { return dataOrNull(mStripPoints); }
    const int* getLineStripPoints() const { return dataOrNull(mStripPoints); }
    int* getLineStripLengths() { return dataOrNull(mStripLengths); }
    const int* getLineStripLengths() const { return dataOrNull(mStripLengths); }

    /// Lists the segments of all strips, in order, as lines.
    void fullyPopulateLineArray();
    int getNumLines() const { return static_cast<int>(mLines.size() / 2); }
    /// Two vertex indices a line.
    const int* getLines() const { return dataOrNull(mLines); }

private:
    std::vector<int> mTriangles;
    std::vector<float> mTriangleNormals;
    BitVector mSelectedTriangles;
    std::vector<int> mStripPoints;
    std::vector<int> mStripLengths;
    std::vector<int> mLines;
};

}  // namespace skGeom
