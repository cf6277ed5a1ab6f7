#pragma once

#include <morphels/types.h>

/// Replaces each edge, and its symmetric images, by a strip of `segments` quads, and closes the gaps where strips end
/// or meet. The faces keep their indices; a bevelled edge loses its crease. A border edge stays, with a flat strip
/// beside it.
///
/// `width` is measured along the adjoining edges, as a fraction of each when `relative`, and is cut back where it would
/// pass the end of one or meet the bevel from its other end. `roundness` runs from a flat chamfer (0) to an arc that is
/// tangent to both faces (1). `reserved` arguments are not read.
MORPHELS_EXPORT morphels_Code morphels_FnBevel_bevel(morphels_Op* op, morphels_Container edges, double width,
                                                     std::int32_t segments, bool relative, bool reserved1,
                                                     double roundness, const morphels_Container* reserved2);
