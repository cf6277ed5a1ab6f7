#pragma once

/// Building surfaces, and the basic edits. A function with `Sym` in its name also edits every symmetric image.

#include <morphels/types.h>

struct morphels_FnSplit;

/// Fills the surface from lists of `morphels_Point`, of all faces' corners and of their sizes, keeping their order.
/// Unused points become holes. A third face on an edge, or one wound against its neighbour, gets an edge of its own,
/// which leaves the surface non-manifold.
MORPHELS_EXPORT morphels_Code morphels_SimpleMesh_constructMorphel_faces(morphels_Surface* surface,
                                                                         morphels_Container points,
                                                                         morphels_Container faceVerts,
                                                                         morphels_Container faceSizes);
/// Fills the surface with exactly the given indices: each face's first link, and for each link its vertex, opposite,
/// previous and next. Points of weight 0 and entries of none are holes. Fails on any inconsistency.
MORPHELS_EXPORT morphels_Code morphels_SimpleMesh_constructMorphel_links(morphels_Surface* surface,
                                                                         morphels_Container points,
                                                                         morphels_Container faceLinks,
                                                                         morphels_Container linkRecords);

/// Extends the reflections to what the operation has made so far, or marks those that it has broken.
MORPHELS_EXPORT void morphels_FnRepair_prepareForDocument(morphels_Op* op);
/// Has nothing to change: every surface of this kernel is a subdivision surface.
MORPHELS_EXPORT void morphels_FnRepair_makeSubd(morphels_Op* op);
/// Turns every face over.
MORPHELS_EXPORT void morphels_FnRepair_invertWinding(morphels_Op* op);
MORPHELS_EXPORT morphels_Code morphels_FnVersion_updateBehaviorVersion(morphels_Op* op);

MORPHELS_EXPORT morphels_Code morphels_FnCrease_creaseSym_EdgeSet(morphels_Op* op, morphels_Container edges,
                                                                  bool crease);
MORPHELS_EXPORT morphels_Code morphels_FnCrease_creaseSym_VertSet(morphels_Op* op, morphels_Container verts,
                                                                  bool crease);

/// A grip on a mirror plane or an axis stays on it. A point that is not finite is refused.
MORPHELS_EXPORT bool morphels_FnGrip_moveGripSym(morphels_Op* op, morphels_Index grip, const morphels_Point* point);
/// Multiplies every point, as a column vector, by the matrix; its last row is taken to be (0, 0, 0, 1).
MORPHELS_EXPORT void morphels_FnGrip_transform(morphels_Op* op, const double matrix[4][4]);
/// The same with a projective matrix.
MORPHELS_EXPORT void morphels_FnGrip_transform2(morphels_Op* op, const double matrix[4][4]);
/// Moves the reflections' planes and axes, and no point.
MORPHELS_EXPORT void morphels_FnSymmetry_transform(morphels_Op* op, const double matrix[4][4]);
/// Both drop reflections and keep all geometry.
MORPHELS_EXPORT bool morphels_FnSymmetry_freezeReflections(morphels_Op* op);
MORPHELS_EXPORT bool morphels_FnSymmetry_removeSymmetry(morphels_Op* op, std::int32_t reflection);

/// Deletes `morphels_TopoIndex` elements. A face goes with the edges and vertices that only it used; an edge or a
/// vertex dissolves, joining its faces. What cannot go without leaving an improper face is passed over.
MORPHELS_EXPORT morphels_Code morphels_FnDelete_deleteTopology(morphels_Op* op, bool symmetric,
                                                               morphels_Container elements);

/// Copies `source` behind the surface's index ends, holes, creases and, `withReflections`, reflections included.
MORPHELS_EXPORT morphels_Code morphels_FnCombine_append(morphels_Op* op, const morphels_Surface* source,
                                                        std::uint8_t withReflections, std::uint32_t* appendIndex);
/// Fills `offsets` with what that append added to the indices of each topology type.
MORPHELS_EXPORT bool morphels_FnCombine_getAppendOffsets(morphels_Chain* chain, std::uint32_t appendIndex,
                                                         morphels_Container offsets);

/// Colours the parts that hang together by edges, from 1, in the order of their lowest faces. `flags` is reserved.
MORPHELS_EXPORT morphels_FnSplit* morphels_createFnSplit(const morphels_Surface* surface, std::uint32_t flags);
MORPHELS_EXPORT void morphels_destroyFnSplit(morphels_FnSplit* split);
MORPHELS_EXPORT std::uint32_t morphels_FnSplit_surfaceCount(const morphels_FnSplit* split);
/// 0 for an element that does not exist.
MORPHELS_EXPORT std::uint32_t morphels_FnSplit_getColor(const morphels_FnSplit* split, morphels_Index index,
                                                        morphels_TopoType type);
/// Replaces the edited surface's content by one part, numbered from 0, at the cost of that part alone. The part keeps
/// the reflections that map it onto itself.
MORPHELS_EXPORT bool morphels_FnSplit_getSurface_op(const morphels_FnSplit* split, morphels_Op* op,
                                                    std::uint32_t color);

/// Whether any index range has a hole.
MORPHELS_EXPORT bool morphels_CFnRemap_suggestCompression(const morphels_Surface* surface);
/// Closes the holes, keeping the order, and records the new numbers in the history.
MORPHELS_EXPORT void morphels_FnRemap_compressIndices(morphels_Op* op);
