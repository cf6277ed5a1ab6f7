/*
 * Turns round the symmetry of one cage when its single mirror lies in the plane of another cage's
 * mirror but faces the other way. The checks come before the first edit, so a refusal leaves both
 * cages alone.
 */
#include "SymmetryOrientation.h"

#include <quillory/SubdivDeleteSymmetry.h>
#include <quillory/SubdivSymmetry.h>

#include <cmath>

#include "morphel/FnSymmetry.h"

namespace skVek {
namespace {

using morphel::CFnSymmetry;

constexpr double kTolerance = 1e-6;

bool hasJustOneMirror(const morphel::Surface& surface) {
    return morphel::SurfaceLock(surface).reflectionCount() == 1 &&
           CFnSymmetry::getReflectionType(surface, 0) == CFnSymmetry::kAxial;
}

bool coincideWithOtherNormals(const morphel::Plane& a, const morphel::Plane& b) {
    const morphel::HPoint normal = a.normal;
    const morphel::HPoint gap = normal - b.normal;
    const auto isZero = [](double value) { return std::abs(value) <= kTolerance; };
    // Equal normals mean there is nothing to turn. For (0, 0, 1) and (0, 0, -1) the gap in z is 2,
    // so the test goes on to parallelism and then puts b's origin into a's plane equation.
    if (isZero(gap.x) && isZero(gap.y) && isZero(gap.z) && isZero(gap.w)) return false;
    return isZero(normal.cross(b.normal).squaredLength()) &&
           isZero(normal.cartesian().dot(morphel::HPoint(b.origin).cartesian()) + a.d);
}

}  // namespace

bool matchSubdivSymmetryOrientation(DataCage& a, DataCage& b) {
    if (!hasJustOneMirror(currentSurface(a)) || !hasJustOneMirror(currentSurface(b))) return false;
    const morphel::Plane planeA = CFnSymmetry::getReflectionPlane(currentSurface(a), 0);
    const morphel::Plane planeB = CFnSymmetry::getReflectionPlane(currentSurface(b), 0);
    if (!coincideWithOtherNormals(planeA, planeB)) return false;

    SubdivSymmetry::Layer layer = getSubdivSymmetryLayer(b, 0);
    if (!isValidSymmetryLayer(b, layer)) return false;
    for (std::vector<int>* ids : {&layer.faces, &layer.links, &layer.verts}) std::swap((*ids)[0], (*ids)[1]);
    // The layer has to be read and swapped before this call, because the new symmetry is built
    // from it alone.
    SubdivDeleteSymmetry().deleteSymmetry(b);
    SubdivSymmetry().symmetry(b, layer);
    return true;
}

}  // namespace skVek
