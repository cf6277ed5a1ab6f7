#pragma once

#include <defn/SubdivControlCage.h>
#include <quillory/export.h>

namespace skVek {

/// Turns a control cage into a shell.
class QUILLORY_EXPORT SubdivThicken {
public:
    /// Adds a copy at `distance` along the vertex normals, joins the two by a quad at each border edge, and commits.
    /// The shell faces outward, so for a positive distance the cage's own faces are turned over. `creaseRim` creases
    /// both former borders. False, with the cage as it was, when the distance is not finite or the commit is refused.
    /// Self-intersections are not noticed.
    bool thicken(skVom::SubdivControlCage& cage, double distance, bool creaseRim);
};

}  // namespace skVek
