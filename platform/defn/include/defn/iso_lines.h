#pragma once

#include <defn/export.h>
#include <nk/records.h>

/// Non-zero when a clamped (u, v) spline runs straight along u = `*constant` without turning back.
/// `*low` and `*high` are then the v of its two end control points, in ascending order.
DEFN_EXPORT int MC_query_iso_u(const nk_spline* spline, double* constant, double* low, double* high);
/// The same along a line of constant v.
DEFN_EXPORT int MC_query_iso_v(const nk_spline* spline, double* constant, double* low, double* high);
