#pragma once

#include <defn/export.h>
#include <nk/records.h>

/// A new untrimmed surface, which the caller owns, over a face that has four corners and no holes. Its u and v run
/// like those of the face's surface. A face bounded by parameter lines gives exactly that part of the surface.
/// Any other is fitted on the unit square, with at least cubic degrees and these spans, to which more are added, given
/// `refine`, until it is within `aim`.
/// Returns 0 on success; a negative value, with a null result, for another face or a fit not within `tolerance`.
DEFN_EXPORT int qb_4sided_face_to_srf(const nk_face* face, int degreeU, int degreeV, int spansU, int spansV, int refine,
                                      double aim, double tolerance, nk_surface** result);
