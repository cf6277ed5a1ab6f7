#pragma once

#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <plinth/Range.h>
#include <quillory/XSectionVisualOutput.h>

namespace skVek {

class AccurateXSectionsImpl;

/// Draws the sections that `NurbsPlaneIntersection` finds. A copy is a view of the same object.
class QUILLORY_EXPORT XSectionVisualAccurate {
public:
    /// The sink must outlive this object.
    explicit XSectionVisualAccurate(XSectionVisualOutput& out);

    /// Cuts with the planes normal . x + d = 0, which lie at the height -d, for d from the range's minimum in steps
    /// up to its maximum; a step that is not positive cuts once. All lines go to the sink with a null plane.
    ///
    /// With `showCurvature` the curves of each plane then share `samples` teeth at even parameters. A tooth follows the
    /// surface normal and is 0.01 * |combScale| times the length of the curve's second derivative.
    void sections(skNK::NKSharedHandle<nk_ob> object, bool faceRing, const skLinear::Normal& normal,
                  const skLinear::Range1d& range, double step, double tolerance, bool showCurvature, int samples,
                  float combScale);

private:
    sk::Holder<AccurateXSectionsImpl> mImpl;
};

}  // namespace skVek
