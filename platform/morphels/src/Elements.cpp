/*
 * Answers questions about a surface's elements by forwarding them to its mesh, without changing
 * the surface. List functions first gather the whole answer and then pass it to `writeBuffer`, so
 * a call with too small a buffer costs as much as one that succeeds. The last functions bring
 * positions on the surface, and spoke numbers in a face, into a standard form.
 */
#include <morphels/elements.h>

#include "Handles.h"
#include "Lists.h"

using namespace morphels;

namespace {

// Works on its own copy of the list and keeps the order, so the n-th edge belongs to the n-th
// link.
Indices edgesOf(const Mesh& mesh, Indices links) {
    for (Index& entry : links) entry = mesh.edge(entry);
    return links;
}

}  // namespace

bool morphels_MorphelSurface_exists(const morphels_Surface* surface, Index index, Kind type) {
    return surface->mesh.exists(type, index);
}

bool morphels_Face_exists(const morphels_Surface* surface, Index face) {
    return surface->mesh.exists(Kind::Face, face);
}
bool morphels_Link_exists(const morphels_Surface* surface, Index link) {
    return surface->mesh.exists(Kind::Link, link);
}
bool morphels_Vert_exists(const morphels_Surface* surface, Index vert) {
    return surface->mesh.exists(Kind::Vert, vert);
}
bool morphels_Grip_exists(const morphels_Surface* surface, Index grip) {
    return surface->mesh.exists(Kind::Grip, grip);
}
bool morphels_Edge_exists(const morphels_Surface* surface, Index edge) {
    return surface->mesh.exists(Kind::Edge, edge);
}

// An end is one past the highest number handed out, not a count, because removed elements leave
// gaps. If face 2 of the faces 0 to 5 is removed, the end stays 6 while the count is 5. A loop
// over elements therefore runs to the end and tests each index for existence.
Index morphels_MorphelSurface_topoEnd(const morphels_Surface* surface, Kind type) { return surface->mesh.end(type); }
Index morphels_MorphelSurface_facesEnd(const morphels_Surface* surface) { return surface->mesh.faces.end; }
Index morphels_MorphelSurface_linksEnd(const morphels_Surface* surface) { return surface->mesh.links.end; }
Index morphels_MorphelSurface_vertsEnd(const morphels_Surface* surface) { return surface->mesh.verts.end; }
std::uint32_t morphels_MorphelSurface_faceCount(const morphels_Surface* surface) { return surface->mesh.faces.count; }
std::uint32_t morphels_MorphelSurface_vertCount(const morphels_Surface* surface) { return surface->mesh.verts.count; }

std::uint32_t morphels_MorphelSurface_creasedVertCount(const morphels_Surface* surface) {
    return surface->mesh.creasedVerts;
}

// Builds the list of the face's links to get its size; a caller that needs the links as well does
// better to fetch them once.
std::uint32_t morphels_Face_linkCount(const morphels_Surface* surface, Index face) {
    return static_cast<std::uint32_t>(surface->mesh.faceLinks(face).size());
}

Index morphels_Link_vert(const morphels_Surface* surface, Index link) { return surface->mesh.from(link); }
Index morphels_Link_opp(const morphels_Surface* surface, Index link) { return surface->mesh.opp(link); }
Index morphels_Link_next(const morphels_Surface* surface, Index link) { return surface->mesh.next(link); }
Index morphels_Link_edge(const morphels_Surface* surface, Index link) { return surface->mesh.edge(link); }
Index morphels_Link_face(const morphels_Surface* surface, Index link) { return surface->mesh.face(link); }
bool morphels_Link_isOnBorder(const morphels_Surface* surface, Index link) { return surface->mesh.isBorderLink(link); }

Index morphels_Edge_originLink(const morphels_Surface* surface, Index edge) { return surface->mesh.originLink(edge); }
bool morphels_Edge_isOnBorder(const morphels_Surface* surface, Index edge) { return surface->mesh.isBorderEdge(edge); }
// The same for each edge, whatever its length in space.
double morphels_Edge_interval(const morphels_Surface*, Index) { return 1; }

// Either link of the edge serves here, since both ends are tested. For an edge between vertices 2
// and 9, vertex 2 gives 9, vertex 9 gives 2, and any other vertex gives `morphels_kNone`.
Index morphels_Edge_getOther_VertI(const morphels_Surface* surface, Index edge, Index vert) {
    const Mesh& mesh = surface->mesh;
    const Index link = mesh.edges[edge].link;
    return vert == mesh.from(link) ? mesh.to(link) : vert == mesh.to(link) ? mesh.from(link) : kNone;
}

std::int32_t morphels_Vert_valence(const morphels_Surface* surface, Index vert) {
    return static_cast<std::int32_t>(surface->mesh.valence(vert));
}

// The test for a border adds 1 to the valence when true. A border vertex of valence 3 thus gives
// 4, the same as an inner vertex of valence 4, which is the regular case of Catmull-Clark
// surfaces.
std::int32_t morphels_Vert_functionalValence(const morphels_Surface* surface, Index vert) {
    return morphels_Vert_valence(surface, vert) + surface->mesh.isBorderVert(vert);
}

// Grip and vertex share their index, so neither direction needs a lookup, and neither checks that
// the element exists.
Index morphels_Grip_vert(const morphels_Surface*, Index grip) { return grip; }
Index morphels_FnGrip_getCentralGripI(const morphels_Surface*, Index vert) { return vert; }

void morphels_FnGrip_getVertPoint(const morphels_Surface* surface, Index vert, morphels_Point* point) {
    *point = asPoint(surface->mesh.points[vert]);
}

bool morphels_FnCrease_isCreased_EdgeI(const morphels_Surface* surface, Index edge) {
    return surface->mesh.edges[edge].creased;
}

bool morphels_FnCrease_isCreased_VertI(const morphels_Surface* surface, Index vert) {
    return surface->mesh.verts[vert].creased;
}

bool morphels_FnCrease_getCreasedVerts(const morphels_Surface* surface, Index* buffer, std::uint64_t capacity,
                                       std::uint64_t* count) {
    return writeBuffer(surface->mesh.allCreasedVerts(), buffer, capacity, count);
}

bool morphels_getFaceLinks(const morphels_Surface* surface, Index face, Index* buffer, std::uint64_t capacity,
                           std::uint64_t* count) {
    return writeBuffer(surface->mesh.faceLinks(face), buffer, capacity, count);
}

bool morphels_getFaceVerts(const morphels_Surface* surface, Index face, Index* buffer, std::uint64_t capacity,
                           std::uint64_t* count) {
    return writeBuffer(surface->mesh.faceVerts(face), buffer, capacity, count);
}

// Runs parallel to `morphels_getFaceLinks`: the edge at a given place is that of the link at the
// same place.
bool morphels_getFaceEdges(const morphels_Surface* surface, Index face, Index* buffer, std::uint64_t capacity,
                           std::uint64_t* count) {
    return writeBuffer(edgesOf(surface->mesh, surface->mesh.faceLinks(face)), buffer, capacity, count);
}

// The origin link comes first, then its opposite. This order gives the edge its direction, which
// the parameter of a position on it follows.
bool morphels_getEdgeLinks(const morphels_Surface* surface, Index edge, Index* buffer, std::uint64_t capacity,
                           std::uint64_t* count) {
    const Index origin = surface->mesh.originLink(edge);
    return writeBuffer(std::array{origin, surface->mesh.opp(origin)}, buffer, capacity, count);
}

// The first vertex is where `s` is 0 and the second where it is 1, so callers may interpolate
// between them in this order.
bool morphels_getEdgeVerts(const morphels_Surface* surface, Index edge, Index* buffer, std::uint64_t capacity,
                           std::uint64_t* count) {
    const Index origin = surface->mesh.originLink(edge);
    return writeBuffer(std::array{surface->mesh.from(origin), surface->mesh.to(origin)}, buffer, capacity, count);
}

bool morphels_getVertLinks(const morphels_Surface* surface, Index vert, Index* buffer, std::uint64_t capacity,
                           std::uint64_t* count) {
    return writeBuffer(surface->mesh.ring(vert), buffer, capacity, count);
}

// Runs parallel to `morphels_getVertLinks`, as both are made from the same ring.
bool morphels_getVertEdges(const morphels_Surface* surface, Index vert, Index* buffer, std::uint64_t capacity,
                           std::uint64_t* count) {
    return writeBuffer(edgesOf(surface->mesh, surface->mesh.ring(vert)), buffer, capacity, count);
}

bool morphels_FnGuarantee_isManifold(const morphels_Surface* surface) { return surface->mesh.isManifold(); }
bool morphels_FnGuarantee_isCatmullClark(const morphels_Surface*) { return true; }

// Wraps a spoke number into the face's range: in a face with four links, 5 becomes 1, while in one
// with six it stays 5. Positions at a vertex or on an edge keep the number as it is.
std::uint32_t morphels_SurfOrient_ngonSpoke(const morphels_SurfPos* position, std::uint32_t index,
                                            const morphels_Surface* surface) {
    const bool inFace = position->t != morphels_kUnset && surface->mesh.exists(Kind::Face, position->id);
    // `morphels_kNone` has to pass unchanged, since the remainder would make a real spoke of it:
    // 4294967295 % 4 is 3.
    return inFace && index != kNone ? index % morphels_Face_linkCount(surface, position->id) : index;
}

// Turns a position at an end of an edge into one at the vertex there, so that the same place has
// one form for all the edges that meet in it. If edge 7 runs from vertex 2 to vertex 9, edge 7
// with `s` 1 becomes vertex 9.
void morphels_SurfPos_makeCanonical(morphels_SurfPos* position, const morphels_Surface* surface) {
    const Mesh& mesh = surface->mesh;
    // A vertex position can get past this test when an edge has the same number. It is still left
    // alone below, because its unset `s` is neither 0 nor 1.
    if (position->t != morphels_kUnset || !mesh.exists(Kind::Edge, position->id)) return;
    const Index origin = mesh.originLink(position->id);
    // The ends are matched exactly, so a position at 0.999999 stays on the edge. Assigning just
    // the id resets `s` and `t` to unset, which is what marks a vertex.
    if (position->s == 0 || position->s == 1) *position = {position->s == 0 ? mesh.from(origin) : mesh.to(origin)};
}

// Positions inside an edge or a face come back unchanged, so the result is not a vertex in each
// case.
void morphels_SurfPos_toVert(morphels_SurfPos* position, const morphels_Surface* surface) {
    morphels_SurfPos_makeCanonical(position, surface);
}
