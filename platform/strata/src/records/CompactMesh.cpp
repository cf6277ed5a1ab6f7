/*
 * Sizes the triangle and line strip arrays, drops what was derived from their former contents, and
 * expands strips into separate segments.
 */
#include <strata/CompactMesh.h>

#include <algorithm>

namespace skGeom {

void CompactMesh::resizeTriangleArray(int numTriangles) {
    mTriangles.resize(3 * static_cast<std::size_t>(std::max(numTriangles, 0)));
    mTriangleNormals.clear();
    mSelectedTriangles = {};
    modified();
}

float* CompactMesh::allocTriangleNormalArray() {
    mTriangleNormals.resize(mTriangles.size());
    return getTriangleNormals();
}

void CompactMesh::resizeLineStripArrays(int numPoints, int numStrips) {
    mStripPoints.resize(std::max(numPoints, 0));
    mStripLengths.resize(std::max(numStrips, 0));
    mLines.clear();
}

void CompactMesh::fullyPopulateLineArray() {
    mLines.clear();
    int first = 0;
    for (const int length : mStripLengths) {
        // Lengths are cut to the points that remain. With five points and lengths 3 and 4, the
        // second strip shrinks to 2, giving segments 0-1, 1-2 and 3-4.
        const int end = first + std::clamp(length, 0, getNumLineStripPoints() - first);
        for (int i = first + 1; i < end; ++i) mLines.insert(mLines.end(), {mStripPoints[i - 1], mStripPoints[i]});
        first = end;
    }
}

}  // namespace skGeom
