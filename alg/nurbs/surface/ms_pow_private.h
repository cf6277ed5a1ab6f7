#pragma once

#include <quillory/ms_pow_matrix.h>

#include <cstdio>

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
