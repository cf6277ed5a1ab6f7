/*
 * Supplies the defaults for picks: each evaluator reports a miss unless a derived pick overrides
 * it.
 */
#include <quillory/Pick.h>

namespace skVek {

PickBase::~PickBase() = default;

void PickBase::setTransform(const skLinear::AffineMatrix& transform) {
    mTransform = transform;
    // Kept in step with `mTransform`, since picks use both.
    mInverse = transform.inverse();
}

bool PickBase::evalCurve(nk_spline*) { return false; }

bool PickBase::evalSurface(nk_surface*, nk_face*) { return false; }

bool PickBase::evalMesh(const skGeom::CompactMesh&, const skGeom::Octree&, const skGeom::MeshAdjTris&) { return false; }

bool PickBase::evalShell(nk_shell*) { return false; }

}  // namespace skVek
