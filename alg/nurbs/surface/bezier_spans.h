#pragma once

#include <nk/build.h>
#include <nk/objects.h>
#include <nk/surface_edit.h>

namespace quillory {

/// Calls `visit(nk_surface& bezier)` for each non-empty span, v fastest, until it returns false. It may overwrite the
/// Bezier surface. Moves the current node of `srf`. Returns whether every span was extracted and accepted.
template <class Visit>
bool forEachBezierSpan(nk_surface& srf, Visit&& visit) {
    nk::Owned<nk_surface> bezier;
    nk_snode* column = srf.first;
    for (int i = 0; i < srf.spansU; ++i, column = column->nextU) {
        if (!column || !column->nextU) return false;
        if (*column->u == *column->nextU->u) continue;
        nk_snode* node = column;
        for (int j = 0; j < srf.spansV; ++j, node = node->nextV) {
            if (!node->nextV) return false;
            if (*node->v == *node->nextV->v) continue;
            srf.current = node;
            int error = 0;
            nk_surface* extracted = nk_srf_sp_to_Bez(&srf, bezier.get(), &error);
            if (!bezier) bezier.reset(extracted);
            if (error || !extracted || !visit(*extracted)) return false;
        }
    }
    return bezier != nullptr;
}

}  // namespace quillory
