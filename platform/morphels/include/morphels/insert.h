#pragma once

/// Cutting new vertices and edges into faces. Every cut is also made in the symmetric images, and cuts that cross get a
/// vertex where they do.

#include <morphels/types.h>

struct morphels_FnInsert;
struct morphels_FnInsertEdge;

/// Adds to `loops` a `morphels_ChainIndexRef` for each edge in the loop of an edge among the `morphels_TopoIndex`
/// `elements`. A loop runs straight through inner vertices of four edges, or along a border up to a sheet's corner.
MORPHELS_EXPORT void morphels_CFnSelect_selectLoop(const morphels_Surface* surface, morphels_Container elements,
                                                   morphels_Container loops);

/// The surface must last until the selection is set.
MORPHELS_EXPORT morphels_FnInsertEdge* morphels_createFnInsertEdge(const morphels_Surface* surface);
MORPHELS_EXPORT void morphels_destroyFnInsertEdge(morphels_FnInsertEdge* insertion);
/// Takes `morphels_TopoIndex` edges. Two or more, each opposite the one before in a quad, are a ring, which is cut
/// through its middle. Any others are a path, which gets a parallel one; its positive side is that of the first edge's
/// origin link, and so on a border the side with faces.
MORPHELS_EXPORT morphels_Code morphels_FnInsertEdge_setSelection(morphels_FnInsertEdge* insertion,
                                                                 morphels_Container edges);
/// Add the indices of the edges that a cut on that side crosses.
MORPHELS_EXPORT void morphels_FnInsertEdge_posEdges(const morphels_FnInsertEdge* insertion, morphels_Container edges);
MORPHELS_EXPORT void morphels_FnInsertEdge_negEdges(const morphels_FnInsertEdge* insertion, morphels_Container edges);
MORPHELS_EXPORT void morphels_FnInsertEdge_setBothSides(morphels_FnInsertEdge* insertion, bool bothSides);
/// Cuts an instance of the selection's surface. The sign of `offset` picks the side of a path; its size is a fraction
/// of each crossed edge when `relative`, else a distance along it. One that reaches the far end is refused with
/// `rangeCheck`, and otherwise stops just short. Fails, changing nothing, when the side has no faces, or when a cut
/// beside the path would leave its face, seen along the face's normal: beside a concave corner it crosses the path,
/// across a notch the outline. A ring's cuts are not judged: the caller moves them on, and judges them there.
MORPHELS_EXPORT morphels_Code morphels_FnInsertEdge_performInsertion(morphels_FnInsertEdge* insertion, morphels_Op* op,
                                                                     bool rangeCheck, bool relative, double offset);
/// Adds the indices of the edges along the last cut and its images; the halves of crossed edges are not among them.
MORPHELS_EXPORT void morphels_FnInsertEdge_getNewEdges(const morphels_FnInsertEdge* insertion,
                                                       morphels_Container edges);

MORPHELS_EXPORT morphels_FnInsert* morphels_createFnInsert(const morphels_Surface* surface, morphels_Op* op);
MORPHELS_EXPORT void morphels_destroyFnInsert(morphels_FnInsert* insertion);
/// Whether a vertex that is put on a creased edge leaves all of it creased, as at first, or only its first part.
MORPHELS_EXPORT void morphels_FnInsert_setMatchCreases(morphels_FnInsert* insertion, bool match);
/// Has nothing to set: new elements always get higher indices than all others.
MORPHELS_EXPORT void morphels_FnInsert_setIncreaseIndices(morphels_FnInsert* insertion, bool increase);
/// Puts a vertex at each `morphels_SurfPos`, which must lie on an edge, unless there is one.
MORPHELS_EXPORT morphels_Code morphels_FnInsert_insertVertsSym(morphels_FnInsert* insertion, morphels_Op* op,
                                                               morphels_Container positions);

/// The end of the edge at 0 or 1, and a new vertex in between.
MORPHELS_EXPORT morphels_Code morphels_FnInsertPoint_getVertOnEdge(morphels_Op* op, morphels_Index edge, double s,
                                                                   morphels_Index* vert);
/// Joins each vertex to the next by edges: across a face that they share where the segment between them lies inside
/// it, or else across the faces under the segment as `projection`, 16 doubles that multiply a row vector, shows it. The
/// new vertices ascend along the cut; their images follow. Fails when a hole or a silhouette lies between two vertices.
MORPHELS_EXPORT morphels_Code morphels_FnInsertPoint_cutSurface(morphels_Op* op, const double* projection,
                                                                morphels_Container verts);
