#pragma once

/// Finding a surface's reflections, and the images of its elements.
///
/// A discovery registers the reflection, in place of an equal one, and returns its number. It is negative when there is
/// none that carries every point of the given part to within 1e-6 of the surface's size. No `hint` is read.

#include <morphels/types.h>

/// The mirror that takes a face, one of its edges and an end of that to the second such triplet. The two faces may be
/// one. The normal points to the side of the first triplet.
MORPHELS_EXPORT std::int32_t morphels_FnSymmetry_discoverAxial_Triplets(morphels_Op* op, morphels_Index face0,
                                                                        morphels_Index face1, morphels_Index edge0,
                                                                        morphels_Index edge1, morphels_Index vert0,
                                                                        morphels_Index vert1,
                                                                        const morphels_Plane* hint);
/// The normal points to the side of `faceA`.
MORPHELS_EXPORT std::int32_t morphels_FnSymmetry_discoverAxial_FaceFacePair(morphels_Op* op, morphels_Index faceA,
                                                                            morphels_Index faceB,
                                                                            const morphels_Plane* hint);
/// The rotation that takes each triplet to the next, and the last to the first. The n-th face, edge and vertex in the
/// list of `morphels_TopoIndex` form the n-th triplet.
MORPHELS_EXPORT std::int32_t morphels_FnSymmetry_discoverRadial_Vectors(morphels_Op* op, morphels_Container triplets);

/// Adds the element's orbit under one reflection, itself and repetitions included, as `morphels_ChainIndexRef`: for a
/// mirror two, that on the normal's side first; for a rotation the element, then its image after each further step.
/// Adds nothing for an element that the reflection does not map.
MORPHELS_EXPORT void morphels_CFnSymmetry_getForwardComponents(const morphels_Surface* surface, morphels_Index index,
                                                               morphels_TopoType type, std::uint32_t reflection,
                                                               morphels_Container orbit);
