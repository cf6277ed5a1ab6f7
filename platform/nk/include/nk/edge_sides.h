#pragma once

// How a trim edge lies in its surface's domain.

#include <nk/export.h>
#include <nk/records.h>

/// The `nk_side` of the surface that the edge runs along; -1 for none.
NK_EXPORT int nk_te_on_srf_e(const nk_tedge* edge, const nk_surface* surface);

/// The `nk_side` of its face's surface that the edge covers from corner to corner; -1 for none.
NK_EXPORT int nk_q_te_nat(const nk_tedge* edge);

/// Prepares the edges of a ring from `first` to `last`: their parameter curves get clamped ends and count as prepared.
/// `*error`, if given, is non-zero when an edge has no parameter curve.
NK_EXPORT void nk_tes_pre_bnd(nk_tedge* first, const nk_tedge* last, const nk_surface* surface, int* error);
