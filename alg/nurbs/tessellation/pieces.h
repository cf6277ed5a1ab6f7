#pragma once

// What the two tessellation front-ends share.

#include <defn/KPVPolygon.h>
#include <nk/records.h>

#include <span>

namespace skVek {

using Piece = std::unique_ptr<KPVPolygonData>;

/// A piece that has taken the contents of `mesh`.
Piece pieceFrom(skGeom::CompactMesh& mesh);
/// One piece of all the meshes, with the UV range of `first`.
Piece concatenatedPiece(std::span<skGeom::CompactMesh* const> meshes, const nk_face* first);
/// Empty without pieces.
sk::Reference<KPVPolygon> polygonOf(std::vector<Piece> pieces);

/// Sets the range to the domain of a surface, of a face's surface, or of the surface of a shell's only face.
void setMeshUVRange(const nk_ob* object, skGeom::PointMesh* mesh);

}  // namespace skVek
