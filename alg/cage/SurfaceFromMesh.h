#pragma once

#include <defn/SubdivTopo.h>
#include <quillory/MorphelSurface.h>

namespace skVek {

struct SubdivContext;

/// A new surface whose vertices and faces are numbered in the mesh's order; null when it has none or is unsound.
morphel::Surface surfaceFromTopoMesh(const skGeom::TopoMesh& mesh, const SubdivContext& context);

/// Replaces `current` by a surface with the mesh's ids and creases, in the context and of the behaviour version that
/// `current` has; in `fallback` when it has none. On failure `current` becomes null.
bool surfaceFromControlCageMesh(const skVom::subdivTopo::Mesh& mesh, const SubdivContext* fallback,
                                morphel::Surface& current);

}  // namespace skVek
