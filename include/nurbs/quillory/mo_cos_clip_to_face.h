#pragma once

#include <nk/records.h>
#include <quillory/export.h>

/// Tests or clips a (u, v) curve of `surface` against the ring of `face`.
///
/// `mode` 0 only tests, and needs `status`; 1 does nothing; any other value keeps just the pieces inside the faces.
/// When clipping, `curve2`, the same space curve on `surface2` with like parameters, is cut in step, and both are
/// clipped against the ring of `face2` too; all three may be null, and so may `face` when `face2` is not.
///
/// `*status`, if given, tells of the last ring clipped against: 0 nothing to classify, 1 all outside, 2 all inside,
/// 3 both.
QUILLORY_EXPORT void MO_cos_clip_to_face(nk_face* face, nk_curve* curve, nk_surface* surface, nk_face* face2,
                                         nk_curve* curve2, nk_surface* surface2, int mode, int* status);

/// Appends a copy of the part of `source` between `a` and `b`, in either order, to `out`.
/// Does nothing when either lies outside the source's range.
QUILLORY_EXPORT void MC_curve_clip_keep_segment(nk_curve* source, nk_curve* out, double a, double b);
