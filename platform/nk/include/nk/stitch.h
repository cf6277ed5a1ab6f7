#pragma once

#include <nk/export.h>
#include <nk/records.h>

#include <functional>
#include <span>
#include <vector>

namespace nk {

/// Makes partners of the free edges that lie within `tolerance` of each other all along, the closest first.
///
/// Edges are divided where another ends, or turns the same corner, beside them. Within each connected set, the faces
/// that face against the majority are reversed (the first face breaks a tie); a pair that would make the set one-sided
/// stays free. The edges of a gap that is left between joined faces, no more than three tolerances across, become
/// `NK_MARK_COLLAPSED`. Only parameter curves and surfaces are measured, and no geometry moves.
///
/// Returns each face's connected set; sets are numbered from 0 in the order of their first faces.
NK_EXPORT std::vector<int> stitch(std::span<nk_face* const> faces, double tolerance,
                                  const std::function<void(double fraction)>& progress = {});

}  // namespace nk

/// Appends the lone `face` to the shell, which adopts it, and stitches the shell within the larger of the two gaps.
/// The angle, the mode and the sample count have no effect. Returns 0 when the face has found a neighbour, and sets
/// `*error`, if given, to the same.
NK_EXPORT int nk_sh_join_face_e(nk_shell* shell, nk_face* face, double vertexGap, double angle, double edgeGap,
                                int mode, int samples, int* error);
