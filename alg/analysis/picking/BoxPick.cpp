/*
 * Picks objects that lie wholly inside a box, judging each by its own bounding box.
 */
#include <quillory/Pick.h>

#include <nk/objects.h>
#include <strata/Octree.h>

namespace skVek {

using skGeom::BoundingBox;
using skLinear::Point;

namespace {

BoundingBox boxOf(const nk_ob* object) {
    Point min;
    Point max;
    return nk_box_get(object, min.data(), max.data()) == 0 ? BoundingBox(min, max) : BoundingBox();
}

}  // namespace

bool BoxPick::evalCurve(nk_spline* spline) { return evalBox(boxOf(spline)); }

bool BoxPick::evalSurface(nk_surface* surface, nk_face* face) {
    // The face's box is preferred, as trimming can make it smaller than the surface's.
    const BoundingBox ofFace = boxOf(face);
    return evalBox(ofFace.valid() ? ofFace : boxOf(surface));
}

bool BoxPick::evalMesh(const skGeom::CompactMesh&, const skGeom::Octree& octree, const skGeom::MeshAdjTris&) {
    return evalBox(octree.getRoot().box);
}

bool BoxPick::evalBox(BoundingBox inObject) {
    inObject.transform(mTransform);
    // Containment is tested after the move into the pick's space; a mere overlap is no hit.
    if (!mBox.contains(inObject)) return false;
    hit();
    return true;
}

}  // namespace skVek
