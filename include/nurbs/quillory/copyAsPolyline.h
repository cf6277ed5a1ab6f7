#pragma once

// Between a spline of degree 1 and a polyline; the knots are the vertices' parameters.

#include <nk/NKSharedHandle.h>
#include <quillory/export.h>
#include <strata/Polyline.h>

namespace skVek {

/// False, leaving `out`, unless the spline has degree 1 and dimension 3.
QUILLORY_EXPORT bool copyAsPolyline(skGeom::Polyline& out, const nk_spline* spline);

/// Empty for fewer than two vertices, or parameters that decrease.
QUILLORY_EXPORT skNK::NKSharedHandle<nk_spline> copyAsSpline(const skGeom::Polyline& polyline);

}  // namespace skVek
