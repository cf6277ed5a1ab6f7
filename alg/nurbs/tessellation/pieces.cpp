/*
 * Wraps finished meshes as polygon pieces, joins several into one, and gathers pieces into a
 * polygon, moving mesh contents and ownership along rather than copying them.
 */
#include "pieces.h"

#include <nk/eval.h>
#include <nk/objects.h>
#include <strata/MeshOps.h>

namespace skVek {

Piece pieceFrom(skGeom::CompactMesh& mesh) {
    Piece piece = std::make_unique<KPVPolygonData>(new skGeom::CompactMesh, true);
    // The swap leaves the caller's mesh with the contents of the new, empty one.
    skGeom::meshSwap(*piece->getMesh(), mesh);
    return piece;
}

Piece concatenatedPiece(std::span<skGeom::CompactMesh* const> meshes, const nk_face* first) {
    sk::list<skGeom::MeshPlacement> placements;
    for (skGeom::CompactMesh* mesh : meshes) placements.push_back({mesh});
    skGeom::CompactMesh whole;
    skGeom::meshConcatenate(placements, whole);
    setMeshUVRange(first, &whole);
    return pieceFrom(whole);
}

sk::Reference<KPVPolygon> polygonOf(std::vector<Piece> pieces) {
    if (pieces.empty()) return {};
    sk::list<KPVPolygonData*> released;
    // Ownership passes from the unique pointers to the list that the polygon is built from.
    for (Piece& piece : pieces) released.push_back(piece.release());
    return new KPVPolygon(released);
}

void setMeshUVRange(const nk_ob* object, skGeom::PointMesh* mesh) {
    // A shell with one face is replaced by that face, whose surface then supplies the domain.
    if (nk_id_object(object) == NK_ID_SHELL && nk_count(object) == 1)
        object = static_cast<const nk_shell*>(object)->first;
    double domain[4];
    if (mesh && nk_domain(nk::surfaceOf(object), domain) == 0)
        mesh->setUVRange({{domain[0], domain[1]}, {domain[2], domain[3]}});
}

}  // namespace skVek
