#pragma once

/// Functions that add faces to a surface.

#include <morphels/types.h>

#include <cstddef>

struct morphels_AppendData;

/// Adds a face on new vertices and returns it; none for fewer than three points, or one that is not finite.
/// `reserved` arguments are not read.
MORPHELS_EXPORT morphels_Index morphels_FnBuild_buildFace_points(morphels_Op* op, const morphels_Point* points,
                                                                 std::size_t count, double reserved1, bool reserved2);

/// Prepares to append the surfaces to the last of them, whose position becomes `*target`. Null for fewer than two.
MORPHELS_EXPORT morphels_AppendData* morphels_FnAppend_loadInfos(const morphels_Surface* const* surfaces,
                                                                 std::size_t count, double tolerance,
                                                                 std::uint32_t* target);
MORPHELS_EXPORT void morphels_destroyAppendData(morphels_AppendData* data);
/// Appends the other surfaces, each a single face, to an instance of the target. A corner within the tolerance of a
/// vertex is welded to it, which may leave a bow-tie, and the face is turned over if its neighbours ask for that.
/// Adds each one's position and append index to the two lists. Refuses a face that is there already or would collapse.
MORPHELS_EXPORT morphels_Code morphels_FnAppend_appendFace(const morphels_AppendData* data, morphels_Op* op,
                                                           std::uint32_t target, morphels_Container positions,
                                                           morphels_Container appendIndices);

/// Closes every hole that one of the border edges, or an image of one, lies on: with one face, or with a `fan` of
/// triangles round its centre. A slit of two edges is joined.
MORPHELS_EXPORT morphels_Code morphels_FnBuild_fillHole(morphels_Op* op, morphels_Container edges, bool fan,
                                                        bool reserved);

/// Adds a copy of the surface at the distance `offset[2]` along its vertex normals, and a quad between the two at each
/// border edge. Whichever lies behind the other is turned over. `creaseRim` creases both borders.
MORPHELS_EXPORT morphels_Code morphels_FnThicken_thickenSurface(morphels_Op* op, bool creaseRim, bool reserved1,
                                                                const double offset[4], double reserved2);
