#pragma once

#include <morphels/types.h>

/// One extrusion. It is made with no height, and keeps indices only, so that it can be offset on later instances.
struct morphels_FnExtrude;

/// The options are reserved.
MORPHELS_EXPORT morphels_FnExtrude* morphels_createFnExtrude(const morphels_Surface* surface, std::uint8_t option1,
                                                             std::uint8_t option2);
MORPHELS_EXPORT void morphels_destroyFnExtrude(morphels_FnExtrude* extrusion);
/// Announces the instance that the next offset will edit. False when that lacks a vertex of the extrusion.
MORPHELS_EXPORT bool morphels_FnExtrude_setParent(morphels_FnExtrude* extrusion, const morphels_Surface* surface);

/// Lifts the faces, which keep their indices, onto one wall quad for each edge round them. `reserved` arguments are not
/// read.
MORPHELS_EXPORT morphels_Code morphels_FnExtrude_extrudeFacesSym(morphels_FnExtrude* extrusion, morphels_Op* op,
                                                                 morphels_Container faces, std::uint32_t symmetric,
                                                                 double reserved1, const void* reserved2);
/// Adds a quad to each edge; neighbours share their new vertex. Refuses an edge that is not on a border.
MORPHELS_EXPORT morphels_Code morphels_FnExtrude_extrudeEdgesSym(morphels_FnExtrude* extrusion, morphels_Op* op,
                                                                 morphels_Container edges, std::uint32_t symmetric,
                                                                 double reserved1, const void* reserved2);
/// Moves what was extruded by a further `offset`, and its images by the reflected one.
MORPHELS_EXPORT morphels_Code morphels_FnExtrude_offsetExtrusionSym(morphels_FnExtrude* extrusion, morphels_Op* op,
                                                                    const morphels_Point* offset,
                                                                    std::uint8_t symmetric,
                                                                    const morphels_Point* reserved1, double reserved2,
                                                                    bool reserved3);

/// Pairs (extruded edge, new outer edge).
MORPHELS_EXPORT bool morphels_FnExtrude_getExtrusionCorrespondence(const morphels_FnExtrude* extrusion,
                                                                   morphels_Index* buffer, std::uint64_t capacity,
                                                                   std::uint64_t* count);
/// The faces or edges that were extruded, images included.
MORPHELS_EXPORT bool morphels_FnExtrude_getSources(const morphels_FnExtrude* extrusion, morphels_Index* buffer,
                                                   std::uint64_t capacity, std::uint64_t* count);
