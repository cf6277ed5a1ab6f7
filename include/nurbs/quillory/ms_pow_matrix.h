#pragma once

#include <quillory/mm_matrix.h>

struct nk_surface;

/// One non-empty span of a surface as polynomials in local parameters (s, t) that run from 0 to 1.
struct MS_Pow_Patch {
    MS_Pow_Patch* nextU;
    MS_Pow_Patch* nextV;
    MS_Pow_Patch* prevU;
    MS_Pow_Patch* prevV;
    double u_start, u_end;
    double v_start, v_end;
    std::int32_t flags;  ///< Bit k is set when `coef[k]` is filled.
    /// Entry (a, b) of set k is the coefficient of s^a t^b in coordinate k. A rational surface has homogeneous
    /// coordinates, then the weight.
    MM_MATRIX* coef[4];
};

/// A snapshot of a surface as a grid of power-basis patches, for `MS_evaluate_0` and `MS_evaluate_1`.
/// Every evaluation moves `current`, and the grid keeps the last patch that it reduced at one v, so that the points of
/// a line of constant v share that work: a grid serves one thread at a time, and its coefficients are not to be edited.
struct MS_Pow_Matrix {
    MS_Pow_Patch* first;
    MS_Pow_Patch* current;
    std::int32_t order_u;
    std::int32_t order_v;
    std::int32_t dim;
    std::int32_t ncoord;  ///< `dim`, plus 1 for a rational surface.
};

/// Converts a surface of dimension 1 to 3. A positive `limit` refuses surfaces with more than `limit` / 4 spans.
/// The grid does not follow later changes of the surface; free it with `MS_pow_matrix_delete`.
QUILLORY_EXPORT MS_Pow_Matrix* MS_pow_matrix_convert(const nk_surface* srf, int limit);

/// Frees `*grid` and nulls it.
QUILLORY_EXPORT void MS_pow_matrix_delete(MS_Pow_Matrix** grid);
