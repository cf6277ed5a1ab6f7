#pragma once

#include <defn/display_records.h>
#include <plinth/Holder.h>
#include <plinth/Matrix.h>
#include <quillory/XSectionVisualOutput.h>

namespace skVek {

class XSecImpl;

/// Draws sections of the triangles of display data. A copy is a view of the same object.
///
/// Without `showCurvature` the sink gets one line for each cut triangle and plane. With it, the cuts of each plane are
/// chained into curves that share `samples` + 1 evenly spaced points, and the sink gets each curve's teeth, section and
/// outline. A tooth is `combScale` times the normal curvature along the section, on the part of the vertex normal that
/// lies in the plane; that needs vertex normals, and without curvature data the teeth have no length.
///
/// The two matrices lead from the space of the polygons, where all output lies, to that of the curvature data and back.
class QUILLORY_EXPORT XSectionVisual {
public:
    /// The sink must outlive this object.
    explicit XSectionVisual(XSectionVisualOutput& out);

    XSectionVisualOutput& getOutput() const;

    /// Parallel planes. `parameters` is {nx, ny, nz, start, step, end}: plane k is n . x = start + k * step, up to
    /// `end`. A step of 0 gives one plane and a negative one none. The sink sees `firstPlane` moved by k * step.
    /// Plane numbers are ints: a triangle whose planes would pass the largest int, or that 2^24 planes or more would
    /// cut, is not cut.
    void sections(const VQ_Polygons* polygons, const VQ_PrincCurv* curvature, const double* parameters,
                  double tolerance, int showCurvature, int samples, float combScale, const skLinear::Plane& firstPlane,
                  const skLinear::AffineMatrix& toCurvatureSpace, const skLinear::AffineMatrix& fromCurvatureSpace);

    /// As `sections`, but plane j lies (offset j - offset 0) * step from the start. A plane that only touches a
    /// triangle does not cut it.
    void arbitrarySections(const VQ_Polygons* polygons, const VQ_PrincCurv* curvature, const MO_planes* offsets,
                           const double* parameters, double tolerance, int showCurvature, int samples, float combScale,
                           const skLinear::Plane& firstPlane, const skLinear::AffineMatrix& toCurvatureSpace,
                           const skLinear::AffineMatrix& fromCurvatureSpace);

    /// Planes about an axis, drawn plane by plane and patch by patch; incomplete patches are skipped.
    /// With `planesAsGiven` the planes are in the space of the polygons, otherwise in that of the curvature data.
    void radialSections(const MO_tess_xsec_data* planes, const VQ_Surface* surfaces, int planesAsGiven,
                        double tolerance, float combScale, int showCurvature, int samples,
                        const skLinear::AffineMatrix& toCurvatureSpace,
                        const skLinear::AffineMatrix& fromCurvatureSpace);

private:
    sk::Holder<XSecImpl> mImpl;
};

}  // namespace skVek
