#pragma once

// Small services on kernel surfaces. Null gives null or 0. A `direction` is 0 for u and otherwise v.

#include <defn/export.h>
#include <nk/objects.h>

/// A copy, which the caller owns.
DEFN_EXPORT nk_surface* MS_copy(const nk_surface* surface);

/// The corner of the whole grid, which lies before the domain's `first`.
DEFN_EXPORT nk_snode* MS_node_first(const nk_surface* surface);
/// The two ends of the line of nodes that runs through `node` along u, or along v.
DEFN_EXPORT nk_snode* MS_node_u_first(nk_snode* node);
DEFN_EXPORT nk_snode* MS_node_u_last(nk_snode* node);
DEFN_EXPORT nk_snode* MS_node_v_first(nk_snode* node);
DEFN_EXPORT nk_snode* MS_node_v_last(nk_snode* node);

/// spans + 2 degree - 1
DEFN_EXPORT int MS_node_u_count(const nk_surface* surface);
DEFN_EXPORT int MS_node_v_count(const nk_surface* surface);
/// spans + degree
DEFN_EXPORT int MS_cv_u_count(const nk_surface* surface);
DEFN_EXPORT int MS_cv_v_count(const nk_surface* surface);
/// The node of control point (i, j), with (0, 0) at `first`; null when there is none.
DEFN_EXPORT nk_snode* MS_cv_find(const nk_surface* surface, int i, int j);
/// The spans that have a length.
DEFN_EXPORT int MS_num_non_vacuous_spans_srf(const nk_surface* surface, int direction);

/// Makes equal consecutive knots share their storage.
DEFN_EXPORT void MS_knot_pointers_u_join(nk_surface* surface);
DEFN_EXPORT void MS_knot_pointers_v_join(nk_surface* surface);
/// Gives each grid line a storage of its own, so that knots can be written one by one.
DEFN_EXPORT void MS_knot_pointers_u_separate(nk_surface* surface);
DEFN_EXPORT void MS_knot_pointers_v_separate(nk_surface* surface);

/// As `MC_add_knot`.
DEFN_EXPORT int MS_add_knot(nk_surface* surface, int direction, double t, double* inserted);

/// Deletes any kernel object, without notifying anybody, and clears the pointer.
template <class T>
void MO_nk_delete_inhibit(T** object) {
    nk_delete_no_cb(object);
}
