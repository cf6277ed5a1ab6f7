/*
 * Brings the plane of one reflection onto a given plane by rotating and then translating the
 * edit's scope, both within one edit.
 */
#include <plinth/Matrix.h>
#include <quillory/SubdivSymmetry.h>

#include <cmath>

#include "CageEdit.h"
#include "KernelMatrix.h"
#include "morphel/Edits.h"
#include "morphel/FnSymmetry.h"

namespace skVek {

using morphel::CFnSymmetry;
using skLinear::AffineMatrix;
using skLinear::Normal;

bool transformSymmPlane(DataCage& cage, skLinear::Plane plane, int reflection) {
    CageEdit edit(cage, SubdivTopoManip::Finish);
    if (CFnSymmetry::getReflectionType(edit.surface(), reflection) == CFnSymmetry::kNoReflection) return false;
    if (!plane.normal.isValid() || !std::isfinite(plane.signedDistance({}))) return false;
    const auto currentPlane = [&] {
        // Read afresh on each call: the rotation also moves the plane's origin, so the translation
        // must measure from the new place.
        const morphel::Plane frame = CFnSymmetry::getReflectionPlane(edit.surface(), reflection);
        return skLinear::Plane({frame.origin.x, frame.origin.y, frame.origin.z},
                               Normal(frame.normal.x, frame.normal.y, frame.normal.z));
    };
    const auto apply = [&](const AffineMatrix& matrix) {
        morphel::FnGrip::transform(edit.surface(), KernelMatrix(matrix).rows, edit.scope(), false);
    };

    const Normal from = currentPlane().normal;
    // Picks the nearer of the two facings. From (0, 0, 1) to a plane with normal (0, 0, -1) no
    // turn is made instead of a half turn.
    const Normal to = dot(plane.normal, from) < 0 ? Normal(-plane.normal) : plane.normal;
    apply(AffineMatrix(AffineMatrix::identity).rotate(from, to));
    apply(AffineMatrix(AffineMatrix::identity).translate(plane.normal * -plane.signedDistance(currentPlane().point)));
    return edit.commit();
}

}  // namespace skVek
