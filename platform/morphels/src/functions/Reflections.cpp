/*
 * Answers questions about a surface's reflections and removes them. Queries read the list straight
 * from the surface, while edits ask the op for a list they may change, and only once there is
 * something to remove. A reflection is known by its place in that list, so removing one shifts the
 * indices of those after it.
 */
#include <morphels/edits.h>
#include <morphels/queries.h>

#include "Handles.h"
#include "store/Symmetry.h"

using namespace morphels;

std::uint32_t morphels_CFnSymmetry_reflectionCount(const morphels_Surface* surface) {
    return static_cast<std::uint32_t>(surface->mesh.reflections.size());
}

bool morphels_CFnSymmetry_hasValidSymmetry(const morphels_Surface* surface) {
    const std::vector<Reflection>& all = surface->mesh.reflections;
    // The test for an empty list is needed because all_of holds for one; a single invalid
    // reflection makes the answer false.
    return !all.empty() && std::all_of(all.begin(), all.end(), [](const Reflection& r) { return r.valid; });
}

std::uint32_t morphels_CFnSymmetry_getReflectionType(const morphels_Surface* surface, std::uint32_t reflection) {
    const std::vector<Reflection>& all = surface->mesh.reflections;
    // An index past the end answers 2 instead of a type.
    return reflection < all.size() ? static_cast<std::uint32_t>(all[reflection].type) : 2;
}

void morphels_CFnSymmetry_getReflectionPlane(const morphels_Surface* surface, std::uint32_t reflection,
                                             morphels_Plane* plane) {
    // Leaves `plane` as it was for an index past the end.
    if (reflection >= surface->mesh.reflections.size()) return;
    const Reflection& r = surface->mesh.reflections[reflection];
    // Any direction square to the axis will do for `u`; the cross product completes a right-handed
    // frame. The last number is the constant of the plane's equation: axis (0, 0, 1) through (0,
    // 0, 5) gives -5.
    const Vec3 u = perpendicular(r.axis);
    *plane = {asPoint(r.origin), asDirection(u), asDirection(cross(r.axis, u)), asDirection(r.axis),
              -dot(r.axis, r.origin)};
}

bool morphels_CFnSymmetry_isOnBorder(const morphels_Surface* surface, Index index, Kind type) {
    return isOnSeam(surface->mesh, {index, type});
}

bool morphels_FnSymmetry_freezeReflections(morphels_Op* op) {
    if (!op->mesh().reflections.empty()) op->editReflections().clear();
    return true;
}

bool morphels_FnSymmetry_removeSymmetry(morphels_Op* op, std::int32_t reflection) {
    if (reflection < 0 || static_cast<std::size_t>(reflection) >= op->mesh().reflections.size()) return false;
    std::vector<Reflection>& all = op->editReflections();
    all.erase(all.begin() + reflection);
    return true;
}
