#pragma once

/// The images of elements under all of a mesh's reflections and their combinations. The maps are those of the last
/// `Editor::settle`, so ask before editing. Without symmetry, everything is its own only image.

#include "store/Editor.h"

namespace morphels {

using Element = morphels_TopoIndex;

/// The image under one reflection; none for an element that it does not map.
Index imageOf(const Mesh& mesh, const Reflection& reflection, Element element);

/// The selection followed by all its images, each element once.
Indices closure(const Mesh& mesh, Kind kind, IndexSpan selection);

/// Elements that belong together, such as two vertices to weld or the edges of a path, seen in one of their images.
struct TupleImage {
    Indices indices;
    /// After an odd number of mirrors left and right are exchanged, and a link's image runs the other way.
    bool mirrored = false;
};

/// The tuple itself, then every different image of it, entry by entry. A tuple that a mirror maps onto itself entry by
/// entry is listed once. A point at t along a link lies at t along its image, or at 1 - t when `mirrored`.
std::vector<TupleImage> imagesOf(const Mesh& mesh, std::span<const Element> tuple);

/// Whether the element is its own image in a mirror.
bool isOnSeam(const Mesh& mesh, Element element);

/// Moves the vertex as near to `target` as the mirror planes and axes that it lies on allow, and its images with it.
/// Returns all these vertices.
Indices moveWithImages(Editor& editor, Index vert, const Vec3& target);

/// Registers the reflection with that motion, by a pass over the mesh, and returns its number; an equal one is
/// replaced. -1 when the mesh does not have that symmetry.
int addReflection(Editor& editor, const Reflection& motion);

}  // namespace morphels
