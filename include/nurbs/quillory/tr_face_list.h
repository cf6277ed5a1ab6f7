#pragma once

// Repairing and reorganising lists of trimmed faces. A list is a ring, named by its first face; where a function may
// take the head away it is given the caller's pointer, which moves on, or becomes null when the list runs empty.
// A deleted face takes its surface along unless another face of the lists uses it. Null makes a function do nothing.

#include <nk/records.h>
#include <quillory/export.h>

/// Marks the splines of a curve that has several as open.
QUILLORY_EXPORT void TR_fixBadCurveForm(nk_curve* curve);

/// Removes the edges of `*face` whose curves have vanished, with their partners, which lie in `*list` or `*other`,
/// and the boundaries and faces that are left empty. Clears `*face` when it was deleted.
/// With `simplify` the curves that stay lose their redundant knots.
QUILLORY_EXPORT void TR_fixBadFaceInListSimplify(nk_face** face, nk_face** list, nk_face** other, int simplify);
QUILLORY_EXPORT void TR_fixBadFaceInList(nk_face** face, nk_face** list, nk_face** other);

/// Deletes the faces that have no outer loop. Their surfaces stay.
QUILLORY_EXPORT void TR_fixEmptyFaces(nk_face** faces);

/// Cuts the partner links that lead out of the list; both edges are left with a model curve and the mark `NK_MARK_CUT`.
QUILLORY_EXPORT void TR_isolateFaceList(nk_face* faces);

/// Removes slits and, unless `slitsOnly`, merges faces across the edges they share. The sides of the surface, and so
/// its seams, stay edges.
QUILLORY_EXPORT void TR_mergeFacesOnSurface(nk_face** faces, bool slitsOnly);

/// Takes `face` out of `*from` and puts it at the end of `*to`.
QUILLORY_EXPORT void TR_moveFaceBetweenLists(nk_face* face, nk_face** from, nk_face** to);

/// The number of faces in the ring; 0 for null.
QUILLORY_EXPORT int TR_nFaceInList(nk_face* faces);

/// Makes each face's outer loop its first boundary and marks the others as inner.
QUILLORY_EXPORT void TR_verifyFaceLoopTopology(nk_face* faces);
