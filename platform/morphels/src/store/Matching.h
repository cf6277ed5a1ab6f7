#pragma once

/// Finds a reflection's map of elements. One link's image fixes the images of its whole connected part, so the map is
/// flooded along the links, and geometry only checks it and supplies a start where no neighbour does.

#include <optional>

#include "store/Mesh.h"

namespace morphels {

/// Fills in the tolerance and the maps of a reflection whose motion is set, by a pass over the mesh.
/// Nothing when the motion carries no connected part onto the mesh.
std::optional<Reflection> matchGeometry(const Mesh& mesh, Reflection motion);

/// The maps, without a motion, that take `link` to `image` and cover its connected part, wherever the points lie.
/// Nothing when the two do not have the same surroundings.
std::optional<Reflection> matchTopology(const Mesh& mesh, Reflection::Type type, Index link, Index image);

/// Maps anew the links at the `touched` vertices and checks the `moved` ones, at the cost of those alone.
/// Invalidates the reflection when what was symmetric no longer is.
void updateReflection(const Mesh& mesh, Reflection& reflection, IndexSpan touched, IndexSpan moved);

/// The tolerance of a reflection of this mesh.
inline double symmetryTolerance(const Mesh& mesh) { return 1e-6 * mesh.size(); }

}  // namespace morphels
