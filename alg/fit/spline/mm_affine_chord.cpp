/*
 * Computes affine chord parameters for a point list from its leading coordinates, shifts them by
 * `start` and stores them back into the list at coordinate dim - 1.
 */
#include <quillory/Tparameterize.h>

#include "negligible.h"

#include <nk/records.h>
#include <nk/tolerances.h>
#include <quillory/nk_converters.h>

int MM_affine_chord(double start, double scale, nk_cp_list* list) {
    if (!list) return 0;
    TtupleVector geometry = MM_nk_cp_list_to_tv(list->dim - 1, list);
    TaffineChordParameterize chords(geometry, NK_tol_dist);
    // Points that do not suit are tried once more with one coordinate fewer.
    if (!chords.goodPoints()) {
        geometry.reference(MM_nk_cp_list_to_tv(list->dim - 2, list));
        chords = TaffineChordParameterize(geometry, NK_tol_dist);
    }
    DoubleVec parameters = chords.parameterize(geometry, scale);
    if (!fit::isNegligible(start)) parameters += start;
    return !parameters.empty() && MM_nk_dv_to_cp_list(list->dim - 1, parameters, list);
}
