#pragma once

// Tessellation through the tessellation library. Faces whose edges are partners meet without cracks.
// A face fails when it has no area, or when it goes round a closed surface without edges along the seam.

#include <defn/KPVPolygon.h>
#include <defn/KPVTessParams.h>
#include <nk/records.h>
#include <quillory/export.h>
#include <strata/MeshOps.h>

namespace skVek {

/// Tessellates into meshes with normals and UVs; a tolerance below the machine epsilon means 0.005. With
/// `fixedSampling` every span is cut into five instead.
///
/// - A surface gives one piece, without a UV range.
/// - A face gives one piece that covers every face of its ring.
/// - A shell gives one piece for each face, empty where the face fails.
///
/// The result is empty when all faces fail, when one does under fail-on-any, and for an object of another kind.
/// With non-rational geometry asked for, the surfaces' rational flags change during the call: no other thread may read
/// those surfaces meanwhile.
QUILLORY_EXPORT sk::Reference<KPVPolygon> tessKelpie(nk_ob* object, const KPVTessParams& params, bool fixedSampling);

/// Appends one placement for each face, in order, with a new mesh that the caller deletes, or with none where the face
/// fails. Normals turn by at most 15 degrees along an edge. A `maxChordLength` that is not positive is no limit.
QUILLORY_EXPORT void tessKelpieForRP(nk_shell* shell, sk::list<skGeom::MeshPlacement>& placements,
                                     double chordalDeviation, double maxChordLength);

/// The meshes of `tessKelpieForRP` as one, without normals and UVs and with coincident vertices joined: watertight for
/// a closed shell. Empty for a shell without faces.
QUILLORY_EXPORT sk::Reference<skGeom::CompactMesh> tessKelpieForSTL(nk_shell* shell, double chordalDeviation,
                                                                    double maxChordLength);

}  // namespace skVek
