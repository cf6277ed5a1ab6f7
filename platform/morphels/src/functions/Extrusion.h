#pragma once

#include <morphels/extrude.h>

#include "store/Mesh.h"

struct morphels_FnExtrude {
    /// The extruded faces or edges, images included.
    morphels::Indices sources;
    /// The vertices that an offset moves by the vector as given; their images follow.
    morphels::Indices leadingVerts;
    /// Pairs (extruded edge, new outer edge).
    morphels::Indices correspondence;
};
