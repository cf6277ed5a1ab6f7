/*
 * Combines surfaces control point by control point, walking their nodes in step. `MS_sum` adds two
 * scaled surfaces into the second, while the weighted forms make a new surface in which a third
 * net, T, supplies the share of B against S at each point. The colinear form first tries to place
 * a point on lines through its neighbours and falls back to the plain blend.
 */
#include <quillory/mm_matrix.h>
#include <quillory/ms_edit.h>

#include "surface/directions.h"

#include <nk/objects.h>
#include <nk/vector_ops.h>

#include <cstdint>
#include <optional>

using namespace quillory;
using nk::Vec3;

namespace {

struct Line {
    double origin[3];
    double direction[3];
};

/// The line from the neighbour that `flags` names, 1 the previous and 2 the next, through the control point of `node`.
std::optional<Line> lineFromNeighbour(const nk_snode& node, const nk::Axis& axis, int flags) {
    // When both bits are set, the previous neighbour wins.
    const nk_snode* neighbour = node.*(flags & 1 ? axis.prev : axis.next);
    if (!neighbour || !neighbour->cv) return std::nullopt;
    Line line;
    Vec3::load(neighbour->cv).store(line.origin);
    nk::normalized(Vec3::load(node.cv) - Vec3::load(neighbour->cv)).store(line.direction);
    return line;
}

// Converting a double outside the range of int is undefined, so such values and NaN count as no
// flags. Fractions are cut off, 2.9 becoming 2.
int flagsIn(double value) { return std::abs(value) < INT32_MAX ? static_cast<int>(value) : 0; }

/// Blends `b` into `r` along the lines that the control point `t` asks for; false where the plain blend applies.
bool blendInLine(const double* t, const nk_snode& b, nk_snode& r) {
    const int flags = t[1] <= 0 && t[2] <= 0 ? 0 : flagsIn(t[1]) | flagsIn(t[2]);
    // The lowest two bits choose a neighbour of `b` along V, the next two one of `r` along U.
    // Flags 9 mean the previous in `b` and the next in `r`. As `r` belongs to the result,
    // neighbours already blended count with their new positions.
    const int sideB = flags & 3;
    const int sideR = flags >> 2 & 3;
    const std::optional<Line> lineB = sideB ? lineFromNeighbour(b, nk::kAxisV, sideB) : std::nullopt;
    const std::optional<Line> lineR = sideR ? lineFromNeighbour(r, nk::kAxisU, sideR) : std::nullopt;
    const double share = t[0];

    if (sideB && sideR) {
        double gap = 0;
        double onB[3];
        double onR[3];
        if (!lineB || !lineR ||
            nk_dist_ray_ray(lineB->origin, lineB->direction, lineR->origin, lineR->direction, &gap, onB, onR, 3) != 0)
            return false;
        // The blend is between the points where the two lines come closest, not between the
        // control points themselves.
        nk_V_aApbB(share, onB, 1 - share, onR, r.cv, 3);
        return true;
    }

    const std::optional<Line>& line = sideB ? lineB : lineR;
    // A share of 0 or 1 takes the plain blend, so that the point coincides with that of S or B and
    // is not pulled onto the line.
    if (!line || std::abs(share) <= 1e-9 || std::abs(share - 1) <= 1e-9) return false;
    nk_V_aApbB(share, b.cv, 1 - share, r.cv, r.cv, 3);
    MM_project_pt_ray(r.cv, line->origin, line->direction, r.cv, 3);
    return true;
}

nk_surface* blend(const nk_surface* T, const nk_surface* B, const nk_surface* S, bool keepInLine) {
    nk_surface* result = T && B && S && B->dim == S->dim ? MS_copy(S) : nullptr;
    if (!result) return nullptr;
    const int dim = result->dim;
    forEachInStep(
        [&](const nk_snode& t, const nk_snode& b, nk_snode& r) {
            // A point placed in line keeps the weight copied from S.
            if (keepInLine && blendInLine(t.cv, b, r)) return;
            // A share of 0.25 with 8 in B and 4 in S gives 5.
            const double share = t.cv[0];
            nk_V_aApbB(share, b.cv, 1 - share, r.cv, r.cv, dim);
            if (nk::rationalityOf(*result)) r.cv[dim] = share * weightOf(*B, b.cv) + (1 - share) * r.cv[dim];
        },
        T->first, B->first, result->first);
    nk_boxdel(result);
    return result;
}

// A negative factor divides by its weight: factors 1 and -1 with weights 2 and 4 give 2 * 1/4 =
// 0.5. A factor of zero leaves the other weight alone, and `b` is tested first.
double summedWeight(double a, double weightA, double b, double weightB) {
    if (b == 0) return weightA;
    if (a == 0) return weightB;
    return (a < 0 ? 1 / weightA : weightA) * (b < 0 ? 1 / weightB : weightB);
}

}  // namespace

// The sum a * A + b * B overwrites `B`, which is also returned. Without `B` the result is a new
// surface a * A, and without `A` it is `B` unscaled. Null means that the copy failed or that `B`
// has fewer dimensions than `A`.
nk_surface* MS_sum(double a, const nk_surface* A, double b, nk_surface* B) {
    if (!A) return B;
    if (!B) {
        B = MS_copy(A);
        b = 0;
    }
    if (!B || B->dim < A->dim) return nullptr;
    forEachInStep(
        [&](const nk_snode& from, nk_snode& to) {
            nk_V_aApbB(a, from.cv, b, to.cv, to.cv, A->dim);
            if (A->ratU && nk::rationalityOf(*B)) to.cv[B->dim] = summedWeight(a, from.cv[A->dim], b, to.cv[B->dim]);
        },
        A->first, B->first);
    nk_boxdel(B);
    return B;
}

nk_surface* MS_sum_cv_weighted(const nk_surface* T, const nk_surface* B, const nk_surface* S) {
    return blend(T, B, S, false);
}

nk_surface* MS_sum_cv_weighted_maintain_colinear(const nk_surface* T, const nk_surface* B, const nk_surface* S) {
    return blend(T, B, S, true);
}
