#pragma once

#include <defn/KPVPolygon.h>
#include <defn/KPVTessParams.h>
#include <nk/records.h>
#include <quillory/export.h>

namespace skVek {

/// Tessellates with the kernel's tessellator into meshes with normals and UVs. It reads the tolerance, raised to at
/// least 1e-6, the maximum edge length and the tessellate-shells flag.
///
/// - A surface gives one piece.
/// - A face gives one piece that covers every face of its ring, each tessellated by itself.
/// - A shell gives one piece for each face or, with tessellate-shells, one piece without cracks between its faces.
///
/// A face fails when it has no area, or when it goes round a closed surface without edges along the seam.
/// The result is empty, after a message through `rptError`, when any face fails or the object is of another kind.
/// The environment variables QUARN_NK_TESS_MAX_SUBD (how often a span may be halved, 14) and QUARN_NK_TESS_INIT_MESH
/// (the fewest strips in each direction, 8) are read by the first call. Timings go to `rptDebug` channel 6669.
QUILLORY_EXPORT sk::Reference<KPVPolygon> tessNK(nk_ob* object, const KPVTessParams& params);

}  // namespace skVek
