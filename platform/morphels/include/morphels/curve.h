#pragma once

#include <morphels/extrude.h>

#include <cstddef>

/// The control points of a uniform cubic curve. An open one has natural ends, so its second and its last but one point
/// follow from their neighbours; the others are the corners of a control cage's border with that limit curve.
struct morphels_NurbsCurve3d;

/// An empty curve.
MORPHELS_EXPORT morphels_NurbsCurve3d* morphels_createNurbsCurve3d();
/// From a list of `morphels_Point`, which a periodic curve does not repeat. The knots are taken to be uniform.
MORPHELS_EXPORT morphels_NurbsCurve3d* morphels_NurbsCurve3d_create(morphels_Container points, const double* knots,
                                                                    std::size_t knotCount, std::uint32_t order,
                                                                    bool periodic);
MORPHELS_EXPORT morphels_NurbsCurve3d* morphels_copyNurbsCurve3d(const morphels_NurbsCurve3d* curve);
MORPHELS_EXPORT void morphels_destroyNurbsCurve3d(morphels_NurbsCurve3d* curve);

/// Whether it is a cubic with enough points, all finite.
MORPHELS_EXPORT bool morphels_NurbsCurve3d_isValid(const morphels_NurbsCurve3d* curve);
MORPHELS_EXPORT bool morphels_NurbsCurve3d_empty(const morphels_NurbsCurve3d* curve);
MORPHELS_EXPORT bool morphels_NurbsCurve3d_isPeriodic(const morphels_NurbsCurve3d* curve);
MORPHELS_EXPORT std::uint32_t morphels_NurbsCurve3d_pointCount(const morphels_NurbsCurve3d* curve);
MORPHELS_EXPORT void morphels_NurbsCurve3d_getPoint(const morphels_NurbsCurve3d* curve, std::uint32_t index,
                                                    morphels_Point* point);

/// Adds a separate strip of one quad for each span, without images. An offset then moves its second row, and the faces
/// look along the curve's direction crossed with that offset. `groups`, a list of lists of `morphels_ChainIndexRef`,
/// receives the edges of the first row and then those of the second; `faces` receives the quads. Either may be null.
MORPHELS_EXPORT morphels_Code morphels_FnExtrude_extrudeCurve(morphels_FnExtrude* extrusion, morphels_Op* op,
                                                              const morphels_NurbsCurve3d* curve,
                                                              std::uint32_t reserved1, double reserved2,
                                                              const morphels_Container* groups,
                                                              const morphels_Container* faces);
