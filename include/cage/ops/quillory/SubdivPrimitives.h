#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Point.h>
#include <quillory/export.h>

namespace skVek {

// Each function replaces the whole content of a cage by a shape of quads round `center`, and commits. The `mirror`
// flags give it reflections in the planes through the centre, `radial` one of that order about the Z axis; they are
// numbered in this order. The cage stays as it was, without notice, when a size is below `skLinear::epsilonTolFlt`, a
// count is too low, or the shape cannot have the symmetry: `sides` must be a multiple of `radialOrder`, and even to
// mirror in both X and Y.

/// The signs of `size` do not matter.
QUILLORY_EXPORT void makeBox(skVom::SubdivControlCage& cage, skLinear::Point center, skLinear::Vector size, int nx,
                             int ny, int nz, bool mirrorX, bool mirrorY, bool mirrorZ);

/// An open tube along Z, of three or more sides. The fifth argument has no effect.
QUILLORY_EXPORT void makeCylinder(skVom::SubdivControlCage& cage, skLinear::Point center, double radius, double height,
                                  bool, int sides, int rows, bool mirrorX, bool mirrorY, bool mirrorZ, bool radial,
                                  int radialOrder);

/// A sheet that faces +Z. The signs of `size` do not matter.
QUILLORY_EXPORT void makePlane(skVom::SubdivControlCage& cage, skLinear::Point center, skLinear::Vector2 size, int nx,
                               int ny, bool mirrorX, bool mirrorY);

/// A ring round Z, of three or more sides each way.
QUILLORY_EXPORT void makeTorus(skVom::SubdivControlCage& cage, skLinear::Point center, double majorRadius,
                               double minorRadius, int sides, int tubeSides, bool mirrorX, bool mirrorY, bool mirrorZ,
                               bool radial, int radialOrder);

}  // namespace skVek
