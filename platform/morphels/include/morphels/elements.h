#pragma once

/// The elements of a surface and how they hang together.

#include <morphels/types.h>

/// The existence tests accept any index and type.
MORPHELS_EXPORT bool morphels_MorphelSurface_exists(const morphels_Surface* surface, morphels_Index index,
                                                    morphels_TopoType type);
MORPHELS_EXPORT bool morphels_Face_exists(const morphels_Surface* surface, morphels_Index face);
MORPHELS_EXPORT bool morphels_Link_exists(const morphels_Surface* surface, morphels_Index link);
MORPHELS_EXPORT bool morphels_Vert_exists(const morphels_Surface* surface, morphels_Index vert);
MORPHELS_EXPORT bool morphels_Grip_exists(const morphels_Surface* surface, morphels_Index grip);
MORPHELS_EXPORT bool morphels_Edge_exists(const morphels_Surface* surface, morphels_Index edge);

/// One past the highest index ever given out; deleted elements leave holes below it.
MORPHELS_EXPORT morphels_Index morphels_MorphelSurface_topoEnd(const morphels_Surface* surface, morphels_TopoType type);
MORPHELS_EXPORT morphels_Index morphels_MorphelSurface_facesEnd(const morphels_Surface* surface);
MORPHELS_EXPORT morphels_Index morphels_MorphelSurface_linksEnd(const morphels_Surface* surface);
MORPHELS_EXPORT morphels_Index morphels_MorphelSurface_vertsEnd(const morphels_Surface* surface);
MORPHELS_EXPORT std::uint32_t morphels_MorphelSurface_faceCount(const morphels_Surface* surface);
MORPHELS_EXPORT std::uint32_t morphels_MorphelSurface_vertCount(const morphels_Surface* surface);
MORPHELS_EXPORT std::uint32_t morphels_MorphelSurface_creasedVertCount(const morphels_Surface* surface);

MORPHELS_EXPORT std::uint32_t morphels_Face_linkCount(const morphels_Surface* surface, morphels_Index face);

/// The vertex that the link leaves.
MORPHELS_EXPORT morphels_Index morphels_Link_vert(const morphels_Surface* surface, morphels_Index link);
MORPHELS_EXPORT morphels_Index morphels_Link_opp(const morphels_Surface* surface, morphels_Index link);
/// The next link round the face, or round the hole.
MORPHELS_EXPORT morphels_Index morphels_Link_next(const morphels_Surface* surface, morphels_Index link);
MORPHELS_EXPORT morphels_Index morphels_Link_edge(const morphels_Surface* surface, morphels_Index link);
MORPHELS_EXPORT morphels_Index morphels_Link_face(const morphels_Surface* surface, morphels_Index link);
/// Whether this link has no face.
MORPHELS_EXPORT bool morphels_Link_isOnBorder(const morphels_Surface* surface, morphels_Index link);

/// The edge's lowest-numbered link that has a face.
MORPHELS_EXPORT morphels_Index morphels_Edge_originLink(const morphels_Surface* surface, morphels_Index edge);
/// The end that is not `vert`; none when `vert` is not an end.
MORPHELS_EXPORT morphels_Index morphels_Edge_getOther_VertI(const morphels_Surface* surface, morphels_Index edge,
                                                            morphels_Index vert);
MORPHELS_EXPORT bool morphels_Edge_isOnBorder(const morphels_Surface* surface, morphels_Index edge);
/// The knot interval, which is 1 for every edge.
MORPHELS_EXPORT double morphels_Edge_interval(const morphels_Surface* surface, morphels_Index edge);

/// The number of edges at the vertex.
MORPHELS_EXPORT std::int32_t morphels_Vert_valence(const morphels_Surface* surface, morphels_Index vert);
/// The valence, plus one on a border, so that a sheet's corner is told from a vertex in the middle of an edge.
MORPHELS_EXPORT std::int32_t morphels_Vert_functionalValence(const morphels_Surface* surface, morphels_Index vert);
MORPHELS_EXPORT morphels_Index morphels_Grip_vert(const morphels_Surface* surface, morphels_Index grip);
MORPHELS_EXPORT morphels_Index morphels_FnGrip_getCentralGripI(const morphels_Surface* surface, morphels_Index vert);
MORPHELS_EXPORT void morphels_FnGrip_getVertPoint(const morphels_Surface* surface, morphels_Index vert,
                                                  morphels_Point* point);
MORPHELS_EXPORT bool morphels_FnCrease_isCreased_EdgeI(const morphels_Surface* surface, morphels_Index edge);
MORPHELS_EXPORT bool morphels_FnCrease_isCreased_VertI(const morphels_Surface* surface, morphels_Index vert);
/// In ascending order, in a time that follows their number and not the surface's.
MORPHELS_EXPORT bool morphels_FnCrease_getCreasedVerts(const morphels_Surface* surface, morphels_Index* buffer,
                                                       std::uint64_t capacity, std::uint64_t* count);

/// These three start at the face's first link and correspond entry by entry.
MORPHELS_EXPORT bool morphels_getFaceLinks(const morphels_Surface* surface, morphels_Index face, morphels_Index* buffer,
                                           std::uint64_t capacity, std::uint64_t* count);
MORPHELS_EXPORT bool morphels_getFaceVerts(const morphels_Surface* surface, morphels_Index face, morphels_Index* buffer,
                                           std::uint64_t capacity, std::uint64_t* count);
MORPHELS_EXPORT bool morphels_getFaceEdges(const morphels_Surface* surface, morphels_Index face, morphels_Index* buffer,
                                           std::uint64_t capacity, std::uint64_t* count);
/// The origin link comes first, and so does its vertex.
MORPHELS_EXPORT bool morphels_getEdgeLinks(const morphels_Surface* surface, morphels_Index edge, morphels_Index* buffer,
                                           std::uint64_t capacity, std::uint64_t* count);
MORPHELS_EXPORT bool morphels_getEdgeVerts(const morphels_Surface* surface, morphels_Index edge, morphels_Index* buffer,
                                           std::uint64_t capacity, std::uint64_t* count);
/// The links that leave the vertex, and their edges, anticlockwise from the border link if there is one.
MORPHELS_EXPORT bool morphels_getVertLinks(const morphels_Surface* surface, morphels_Index vert, morphels_Index* buffer,
                                           std::uint64_t capacity, std::uint64_t* count);
MORPHELS_EXPORT bool morphels_getVertEdges(const morphels_Surface* surface, morphels_Index vert, morphels_Index* buffer,
                                           std::uint64_t capacity, std::uint64_t* count);

/// Whether each vertex has one fan of faces and each face three or more different corners. Takes constant time.
MORPHELS_EXPORT bool morphels_FnGuarantee_isManifold(const morphels_Surface* surface);
/// True: every surface of this kernel is a Catmull-Clark control cage.
MORPHELS_EXPORT bool morphels_FnGuarantee_isCatmullClark(const morphels_Surface* surface);

/// The `index`th spoke of the face that `position` lies in, counted round its corners; `index` for other positions.
MORPHELS_EXPORT std::uint32_t morphels_SurfOrient_ngonSpoke(const morphels_SurfPos* position, std::uint32_t index,
                                                            const morphels_Surface* surface);
/// Both turn a position at an end of its edge into that vertex, and leave any other as it is.
MORPHELS_EXPORT void morphels_SurfPos_makeCanonical(morphels_SurfPos* position, const morphels_Surface* surface);
MORPHELS_EXPORT void morphels_SurfPos_toVert(morphels_SurfPos* position, const morphels_Surface* surface);
