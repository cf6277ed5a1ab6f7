#pragma once

#include <quillory/ms_pow_matrix.h>

#include <nk/records.h>

#include <cstdio>

/// A grid as `MS_pow_matrix_convert` makes it. Besides the record it keeps the last patch that an evaluation reduced
/// to polynomials in s at one t, so that the points of one line of constant v share that work.
struct MS_Pow_Grid {
    MS_Pow_Matrix record;
    struct Reduced {
        const MS_Pow_Patch* patch;           ///< Null until the first evaluation.
        double perU, perV;                   ///< The reciprocal lengths of the patch.
        double v;                            ///< Where it was reduced.
        double value[NK_MAX_DEGREE + 1][4];  ///< Coefficient of s^a, coordinate k; zero beyond the coordinates.
        double slope[NK_MAX_DEGREE + 1][4];  ///< The same, differentiated by t.
    } reduced;
};

/// The whole of a grid that `MS_pow_matrix_convert` made.
inline MS_Pow_Grid& fullGrid(MS_Pow_Matrix& record) { return *reinterpret_cast<MS_Pow_Grid*>(&record); }

/// The patch that holds (u, v), or null. The search starts at the grid's current patch and moves it, so a border
/// between two patches belongs to the one nearer the previous lookup.
inline MS_Pow_Patch* MS_pow_matrix_find_patch(double u, double v, MS_Pow_Matrix* grid) {
    if (!grid) return nullptr;
    if (!grid->current) grid->current = grid->first;

    const auto walk = [grid](double t, auto start, auto end, auto next, auto prev) {
        MS_Pow_Patch* patch = grid->current;
        while (patch && t > patch->*end) patch = patch->*next;
        while (patch && !(t >= patch->*start)) patch = patch->*prev;
        if (patch) grid->current = patch;
        return patch;
    };
    using Patch = MS_Pow_Patch;
    if (!walk(u, &Patch::u_start, &Patch::u_end, &Patch::nextU, &Patch::prevU)) return nullptr;
    return walk(v, &Patch::v_start, &Patch::v_end, &Patch::nextV, &Patch::prevV);
}

void MS_pow_matrix_fprint(std::FILE* f, const MS_Pow_Matrix* grid);
void MS_pow_matrix_print(const MS_Pow_Matrix* grid);
void MS_pow_patch_fprint(std::FILE* f, const MS_Pow_Patch* patch, int ncoord);
void MS_pow_patch_print(const MS_Pow_Patch* patch, int ncoord);
