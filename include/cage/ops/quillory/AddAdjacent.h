#pragma once

// Growing a selection by what lies next to one element. Each function only adds; a null element adds nothing.

#include <quillory/export.h>
#include <strata/TopoMeshHandles.h>

#include <set>

struct nk_cnode;
struct nk_snode;
struct nk_spline;
struct nk_surface;

namespace skVek {

/// The faces on both sides.
QUILLORY_EXPORT void addAdjacent(skGeom::TopoMeshEdge& edge, std::set<skGeom::TopoMeshFace>& faces);
/// Every edge at either end of an edge of a control cage, as its preferred half-edge.
QUILLORY_EXPORT void addAdjacent(const skGeom::TopoMeshEdge& edge, std::set<skGeom::TopoMeshEdge>& edges);
/// Every face at a corner of the face.
QUILLORY_EXPORT void addAdjacent(const skGeom::TopoMeshFace& face, std::set<skGeom::TopoMeshFace>& faces);
QUILLORY_EXPORT void addAdjacent(const skGeom::TopoMeshVertex& vertex, std::set<skGeom::TopoMeshFace>& faces);
/// Every corner of every face at the vertex.
QUILLORY_EXPORT void addAdjacent(const skGeom::TopoMeshVertex& vertex, std::set<skGeom::TopoMeshVertex>& vertices);

/// The node and those next to it, on a surface also diagonally. The first nodes of a chain hold only knots, so a node
/// gets its predecessor only if as many nodes as the degree lie before it.
QUILLORY_EXPORT void addAdjacent(nk_spline* spline, nk_cnode* node, std::set<nk_cnode*>& nodes);
QUILLORY_EXPORT void addAdjacent(nk_surface* surface, nk_snode* node, std::set<nk_snode*>& nodes);

}  // namespace skVek
