#pragma once

// Vertex attributes for the tessellation of a surface, worked out from its UVs. Data that has the attribute already, or
// has no UVs, is left alone, and so is any data when the surface is null. A change is announced by `sendMeshModified`.

#include <defn/KPVPolygon.h>
#include <nk/nkCompactSurface.h>
#include <plinth/Matrix.h>
#include <quillory/export.h>

namespace skVek {

/// Adds texture coordinates that measure distance along the surface, as `transform` places it, from its first corner.
/// The `nk_surface` overload also skips data without vertices.
QUILLORY_EXPORT void computeChordalUVs(KPVPolygonData& data, const skNK::nkCompactSurface& surface,
                                       const skLinear::AffineMatrix& transform);
QUILLORY_EXPORT void computeChordalUVs(KPVPolygonData& data, const nk_surface* surface,
                                       const skLinear::AffineMatrix& transform);

/// Adds the unit tangents along u and v. One that vanishes is made up from the other and the vertex normal; when both
/// do, they are the x and y axes.
QUILLORY_EXPORT void computeUVTangents(KPVPolygonData& data, const skNK::nkCompactSurface& surface);
QUILLORY_EXPORT void computeUVTangents(KPVPolygonData& data, const nk_surface* surface);

}  // namespace skVek
