#pragma once

// Plane sections of surfaces and trimmed faces, within a tolerance. They must not run on two threads at once.
//
// The object is cut together with the rest of its ring; members that are neither surface nor face, such as shells, are
// skipped. With `faceRing` 0 every face is clipped by its own boundaries. Otherwise the walk ends with the first face,
// whose surface's section is clipped by all faces of the ring.
//
// A count vector receives, for each plane, the index of the output's last spline after that plane: -1 while it is
// empty.

#include <plinth/Matrix.h>
#include <plinth/Progress.h>
#include <plinth/containers.h>
#include <quillory/SplineList.h>
#include <quillory/export.h>

namespace skVek {

/// One plane. What two faces share is given once, and a face that lies in the plane adds nothing. Pieces that meet are
/// joined from the first one onwards, so a curve that is open or has branches may come as several splines.
class QUILLORY_EXPORT NurbsPlaneIntersection {
public:
    /// A new curve that holds the section's splines, for the caller to delete; null when there are none.
    nk_curve* intersect(skNK::NKSharedHandle<nk_ob> object, const skLinear::Plane& plane, double tolerance,
                        int faceRing) const;

    /// Appends the section's splines.
    void operator()(skNK::NKSharedHandle<nk_ob> object, const skLinear::Plane& plane, double tolerance, int faceRing,
                    SplineList& out) const;

private:
    static void addSplinesToListAndDeleteCurveStructure(nk_curve** curve, SplineList& out);
};

/// Planes at right angles to the axes of a frame, from the range's minimum on, up to its maximum.
/// A spacing of 0 gives the two ends of the range, a negative one no planes. A null output leaves out that axis.
/// With `frameIsObject` the frame is the object's own and the matrix is not used.
class QUILLORY_EXPORT NurbsXYZSections {
public:
    void operator()(skUtil::Progress& progress, skNK::NKSharedHandle<nk_ob> object, const skLinear::Range3d& range,
                    const skLinear::Vector& spacing, double tolerance, int faceRing, bool frameIsObject,
                    const skLinear::AffineMatrix& frameToObject, SplineList* x, SplineList* y, SplineList* z,
                    sk::vector<int>* xCounts, sk::vector<int>* yCounts, sk::vector<int>* zCounts) const;
};

/// The planes of a list.
class QUILLORY_EXPORT NurbsArbitrarySections {
public:
    void operator()(skUtil::Progress& progress, skNK::NKSharedHandle<nk_ob> object,
                    const std::list<skLinear::Plane>& planes, double tolerance, int faceRing, SplineList& out,
                    sk::vector<int>* counts) const;
};

/// The planes of `MeshRadialSections`.
class QUILLORY_EXPORT NurbsRadialSections {
public:
    void operator()(skNK::NKSharedHandle<nk_ob> object, const skLinear::Point& centre, double step, double tolerance,
                    int faceRing, SplineList* x, SplineList* y, SplineList* z) const;
};

/// The points where a curve meets a plane, within 0.001. Stretches that lie in the plane are left out.
class QUILLORY_EXPORT CurvePlaneIntersection {
public:
    /// Appends each point with the curve's parameter there.
    void operator()(skNK::NKSharedHandle<nk_curve> curve, const skLinear::Plane& plane,
                    sk::list<sk::pair<skLinear::Point, double>>& out) const;
};

}  // namespace skVek
