#pragma once

// Plane sections of triangle meshes, cut on the thread pool.
//
// `vertexMatrix` is applied to the vertices first. A vertex within `intersectionTolerance` of a plane lies on it.
// Segments are appended in triangle order, then plane order; splines are those segments chained by `MergeSegments` at
// `mergeTolerance`. A null output leaves out that axis.

#include <plinth/Progress.h>
#include <quillory/SplineList.h>
#include <quillory/export.h>
#include <strata/BoundingBox.h>
#include <strata/CompactMesh.h>
#include <strata/Segment.h>

#include <deque>

namespace skVek {

/// Planes at right angles to the axes of a frame, from the box's minimum on at a fixed spacing, up to its maximum.
/// Each axis heeds only its own range of the box, and has no planes unless its spacing is positive.
/// With `frameIsMesh` the frame is the mesh's own and the two matrices are not used.
class QUILLORY_EXPORT MeshXYZSections {
public:
    /// Both ids of a segment are its plane's number along the axis. Sets the progress to 1.
    void operator()(skUtil::Progress& progress, const skGeom::CompactMesh& mesh,
                    const skLinear::AffineMatrixFlt& vertexMatrix, const skGeom::BoundingBox& box,
                    const skLinear::VectorFlt& spacing, double intersectionTolerance, float mergeTolerance,
                    bool frameIsMesh, const skLinear::AffineMatrix& frameToMesh,
                    const skLinear::AffineMatrix& meshToFrame, std::deque<skGeom::Segment>* x,
                    std::deque<skGeom::Segment>* y, std::deque<skGeom::Segment>* z) const;

    /// Leaves the progress alone.
    void operator()(skUtil::Progress& progress, const skGeom::CompactMesh& mesh,
                    const skLinear::AffineMatrixFlt& vertexMatrix, const skGeom::BoundingBox& box,
                    const skLinear::VectorFlt& spacing, double intersectionTolerance, float mergeTolerance,
                    bool frameIsMesh, const skLinear::AffineMatrix& frameToMesh,
                    const skLinear::AffineMatrix& meshToFrame, SplineList* x, SplineList* y, SplineList* z) const;
};

/// The planes of a list.
class QUILLORY_EXPORT MeshArbitrarySections {
public:
    /// Both ids of a segment are its plane's position in the list. Sets the progress to 1.
    void operator()(skUtil::Progress& progress, const skGeom::CompactMesh& mesh,
                    const skLinear::AffineMatrixFlt& vertexMatrix, const std::list<skLinear::Plane>& planes,
                    double intersectionTolerance, float mergeTolerance, std::deque<skGeom::Segment>& out) const;

    /// Leaves the progress alone.
    void operator()(skUtil::Progress& progress, const skGeom::CompactMesh& mesh,
                    const skLinear::AffineMatrixFlt& vertexMatrix, const std::list<skLinear::Plane>& planes,
                    double intersectionTolerance, float mergeTolerance, SplineList& out) const;
};

/// Planes through `centre` that turn about an axis by `step` radians, through a whole turn. The first normal is z for
/// the x axis, x for y and y for z. There are none unless the step is in (0, 2 pi].
class QUILLORY_EXPORT MeshRadialSections {
public:
    void operator()(const skGeom::CompactMesh& mesh, const skLinear::AffineMatrixFlt& vertexMatrix,
                    const skLinear::Point& centre, double step, double intersectionTolerance, float mergeTolerance,
                    SplineList* x, SplineList* y, SplineList* z) const;
};

}  // namespace skVek
