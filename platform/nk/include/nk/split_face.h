#pragma once

// Splitting a face along a curve that lies on its surface and does not cross itself.
//
// The given record stays as one of the pieces. The new faces follow directly after it in its ring, each with its own
// copy of the surface, and their number goes to `*newFaces`. Edges that the cutter meets are divided, and so are their
// partners, wherever those are. What lies outside the face or along its boundary is dropped. What ends inside the face
// stays as a slit of two partnered edges, which a later cutter may close.
//
// The cutter is given in model space, in (u, v), or both; it is only read. `tolerance` is a model-space distance.
// `*newEdges` receives the number of edge pairs made. `*error` is non-zero, with the face still valid, when an input
// is missing or a stretch of the cutter cannot be laid on the surface. Any of the three may be null.
// `flag` and `reserved` are ignored.

#include <nk/export.h>
#include <nk/records.h>

NK_EXPORT void nk_f_split(nk_face* face, const nk_curve* model, const nk_curve* pcurve, double tolerance, int flag,
                          int* newFaces, int* newEdges, int* error);
NK_EXPORT void nk_f_split_t(nk_face* face, const nk_curve* model, const nk_curve* pcurve, int flag, double tolerance,
                            int reserved, int* newFaces, int* error, int* newEdges);
