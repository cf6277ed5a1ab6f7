#pragma once

#include <quillory/export.h>

struct nk_surface;

/// Gives two surfaces the same degree and knots in one direction, on the domain of `*a`, keeping their shapes. Both
/// change in place, so the pointers stay as they are; a null one changes nothing. A closed direction becomes open.
/// When just one is periodic after the degrees are matched, the knots stay as they are.
QUILLORY_EXPORT void MS_make_compatible_U(nk_surface** a, nk_surface** b);
QUILLORY_EXPORT void MS_make_compatible_V(nk_surface** a, nk_surface** b);

/// Merges the knots of two surfaces of one degree; 0, with nothing changed, when just one of them is open.
QUILLORY_EXPORT int make_surfaces_Ucompatible(nk_surface* a, nk_surface* b);
QUILLORY_EXPORT int make_surfaces_Vcompatible(nk_surface* a, nk_surface* b);

/// Moves the knots before the start (0) or behind the end (n) of a direction of degree 2 or 3, keeping the shape.
/// With `spread` they get the spacings `d1` and then `d2` (only `d2` at degree 2); without it the end is clamped.
QUILLORY_EXPORT void nk_srf_modkn_U0(nk_surface* srf, int spread, double d1, double d2);
QUILLORY_EXPORT void nk_srf_modkn_Un(nk_surface* srf, int spread, double d1, double d2);
QUILLORY_EXPORT void nk_srf_modkn_V0(nk_surface* srf, int spread, double d1, double d2);
QUILLORY_EXPORT void nk_srf_modkn_Vn(nk_surface* srf, int spread, double d1, double d2);
