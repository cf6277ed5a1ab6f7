#pragma once

// Walks over sample parameters that are dense enough to determine a least-squares fit.

#include <nk/Vec.h>
#include <nk/export.h>
#include <nk/records.h>

#include <cstddef>
#include <vector>

/// The state of a walk. It converts to the parameter pointer that the `nk_mvls_` conditions take.
struct nk_haze {
    double at[2] = {};  ///< The present sample: t, or u and v.
    std::vector<nk::Vec2> samples;
    std::size_t taken = 0;

    operator const double*() const { return at; }
};

/// Starts a walk over each span in `density` times (degree + 1) even steps, or `perSpan` steps if that is more.
NK_EXPORT void nk_haze_bs_init(const nk_spline* spline, int perSpan, nk_haze* state, int density);
/// Starts a walk with `stepsU` by `stepsV` even steps in each span. `kind` 1 is the whole grid, and 10 plus an
/// `nk_side` is that side; a negated kind adds its samples to the walk already set up.
NK_EXPORT void nk_haze_srf_init(const nk_surface* surface, int stepsU, int stepsV, nk_haze* state, int kind);
/// Moves to the next sample. Returns 0 when none is left.
NK_EXPORT int nk_haze_bs(nk_haze* state);
NK_EXPORT int nk_haze_srf(nk_haze* state);
