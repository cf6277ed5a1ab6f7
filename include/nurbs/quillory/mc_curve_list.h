#pragma once

// Dividing and thinning lists of curves. The "multiple" forms decide on a reference list and act on one or two lists
// whose entries correspond to its entries, position by position. The reference may be one of them.

#include <nk/records.h>
#include <quillory/export.h>

/// Divides the first curve whose range holds `t`; the lower part becomes a new entry in front of it. At a curve's end
/// nothing is divided. Periodic curves up to that one are opened.
QUILLORY_EXPORT void MC_divide_curve_list(nk_crvs_list* list, double t);

/// Calls `MC_divide_curve_list` at the parameter of every point in which a curve meets the segment from (x0, y0, 0) to
/// (x1, y1, 0). The curves' ranges should therefore not overlap.
QUILLORY_EXPORT void MC_cut_curve_list(nk_crvs_list* list, double x0, double y0, double x1, double y1);
QUILLORY_EXPORT void MC_cut_curve_list_multiple(nk_crvs_list* reference, nk_crvs_list* a, nk_crvs_list* b, double x0,
                                                double y0, double x1, double y1);

/// Deletes the curves at whose middle parameter that coordinate lies in [lo, hi], or with `outside` beyond it.
/// Returns 1 when any went, and 0, changing nothing, when the lists' counts differ.
QUILLORY_EXPORT int MC_trim_curve_list_value(nk_crvs_list* list, int outside, int coordinate, double lo, double hi);
QUILLORY_EXPORT int MC_trim_curve_list_value_multiple(nk_crvs_list* reference, nk_crvs_list* a, nk_crvs_list* b,
                                                      int outside, int coordinate, double lo, double hi);
