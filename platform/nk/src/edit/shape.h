#pragma once

// Questions that the edits of splines, curves and surfaces have in common.

#include <nk/Vec.h>
#include <nk/records.h>

#include <span>

namespace nk {

/// Whether `b` starts within the square root of `NK_tol_dist2` of where `a` ends, in every coordinate.
bool meet(const nk_spline* a, const nk_spline* b);

enum class Spread { Straight, Planar, Spatial };

/// How the points spread, within `NK_tol_dist`. `normal` is written when they are planar.
Spread spreadOf(std::span<const Vec3> points, Vec3& normal);

}  // namespace nk
