#pragma once

/// Questions about sets of elements, their frames, their neighbours on a screen and their symmetric images.

#include <morphels/types.h>

struct morphels_FnHull;

/// In ascending order, in a time that follows the border and not the surface.
MORPHELS_EXPORT bool morphels_FnTopology_getBorderVerts(const morphels_Surface* surface, morphels_Index* buffer,
                                                        std::uint64_t capacity, std::uint64_t* count);
/// The edges that have one of the faces on exactly one side.
MORPHELS_EXPORT bool morphels_FnTopology_getBorderEdges_FaceSet(const morphels_Surface* surface,
                                                                morphels_Container faces, morphels_Index* buffer,
                                                                std::uint64_t capacity, std::uint64_t* count);
/// Adds to a list of lists of `morphels_ChainIndexRef` the groups of edges that hang together by vertices, or of faces
/// that do by edges, each element once and in the order given.
MORPHELS_EXPORT void morphels_FnTopology_getContiguousSets_EdgeSet(const morphels_Surface* surface,
                                                                   morphels_Container edges, morphels_Container groups);
MORPHELS_EXPORT void morphels_FnTopology_getContiguousSets_FaceSet(const morphels_Surface* surface,
                                                                   morphels_Container faces, morphels_Container groups);
/// None when the two share no edge.
MORPHELS_EXPORT morphels_Index morphels_FnTopology_getSharedEdge_FacePair(const morphels_Surface* surface,
                                                                          morphels_Index faceA, morphels_Index faceB);
MORPHELS_EXPORT morphels_Index morphels_FnTopology_getSharedEdge_VertPair(const morphels_Surface* surface,
                                                                          morphels_Index vertA, morphels_Index vertB);

/// The adjacent element that lies most nearly to the left (0), right (1), top (2) or bottom (3) after `projection`, 16
/// doubles that multiply a row vector; the element itself when none lies that way. `mode` and `flags` are reserved.
MORPHELS_EXPORT morphels_Index morphels_CFnSelect_selectScreenNeighbor(const morphels_Surface* surface,
                                                                       morphels_Index index, morphels_TopoType type,
                                                                       std::uint32_t direction,
                                                                       const double* projection, std::uint32_t flags);
MORPHELS_EXPORT morphels_Index morphels_CFnSelect_selectScreenNeighbor_edge(const morphels_Surface* surface,
                                                                            morphels_Index edge,
                                                                            std::uint32_t direction,
                                                                            const double* projection,
                                                                            std::uint32_t mode, std::uint32_t flags);

/// Unit normals of the control polygons, zero where they have no area.
MORPHELS_EXPORT void morphels_FnHull_getFaceNormal(const morphels_Surface* surface, morphels_Index face,
                                                   morphels_Point* normal);
MORPHELS_EXPORT void morphels_FnHull_getEdgeNormal(const morphels_Surface* surface, morphels_Index edge,
                                                   morphels_Point* normal);
MORPHELS_EXPORT void morphels_FnHull_getVertNormal(const morphels_Surface* surface, morphels_Index vert,
                                                   morphels_Point* normal);

/// Gives unit tangents, at right angles to the normals. The surface must outlive it.
MORPHELS_EXPORT morphels_FnHull* morphels_createFnHull(const morphels_Surface* surface);
MORPHELS_EXPORT void morphels_destroyFnHull(morphels_FnHull* hull);
MORPHELS_EXPORT void morphels_FnHull_getFaceU(const morphels_FnHull* hull, morphels_Index face, morphels_Point* u);
MORPHELS_EXPORT void morphels_FnHull_getEdgeU(const morphels_FnHull* hull, morphels_Index edge, morphels_Point* u);
MORPHELS_EXPORT void morphels_FnHull_getVertU(const morphels_FnHull* hull, morphels_Index vert, morphels_Point* u);
MORPHELS_EXPORT void morphels_FnHull_getVertV(const morphels_FnHull* hull, morphels_Index vert, morphels_Point* v);
/// From now on the U directions of these `morphels_TopoIndex` elements follow that of the first of them.
MORPHELS_EXPORT morphels_Code morphels_FnHull_setSelectionUVNFrameUI(morphels_FnHull* hull,
                                                                     morphels_Container elements);

MORPHELS_EXPORT std::uint32_t morphels_CFnSymmetry_reflectionCount(const morphels_Surface* surface);
/// Whether there is a reflection and no edit has broken any.
MORPHELS_EXPORT bool morphels_CFnSymmetry_hasValidSymmetry(const morphels_Surface* surface);
/// 0 for a mirror, 1 for a rotation, 2 when there is no such reflection.
MORPHELS_EXPORT std::uint32_t morphels_CFnSymmetry_getReflectionType(const morphels_Surface* surface,
                                                                     std::uint32_t reflection);
/// The mirror plane, or the plane across the axis. Left as it is when there is no such reflection.
MORPHELS_EXPORT void morphels_CFnSymmetry_getReflectionPlane(const morphels_Surface* surface, std::uint32_t reflection,
                                                             morphels_Plane* plane);
/// Whether the element is its own image in a mirror.
MORPHELS_EXPORT bool morphels_CFnSymmetry_isOnBorder(const morphels_Surface* surface, morphels_Index index,
                                                     morphels_TopoType type);
