/*
 * Builds surfaces from boundary curves: a ruled surface between two curves, or a Coons patch
 * inside four. For the patch, the sides first get unit end weights and are turned until their ends
 * meet, then opposite sides are brought to one basis, and last their control points are blended.
 * The later steps rely on the earlier ones, since the blend reads corners straight from the end
 * control points.
 */
#include <nk/flatten.h>
#include <nk/objects.h>
#include <nk/reshape.h>
#include <nk/spline_edit.h>
#include <nk/surface_build.h>

#include <array>

#include "values/blocks.h"

namespace nk {
namespace {

// Unit end weights make the weights of two sides agree at a shared corner, so that coons can
// average their homogeneous coordinates. The work is done on a copy and the caller's spline keeps
// its weights.
Spline withUnitEndWeights(const nk_spline* spline) {
    const Owned<nk_spline> copy(nk_copy(spline));
    if (copy && copy->rat) nk_bs_wtab(copy.get(), 1, 1);
    return flatten(copy.get());
}

/// Turns the sides vMin, vMax, uMin and uMax so that they meet best. Returns the widest gap that is left.
double orientSides(std::array<Spline, 4>& sides) {
    double least = kInfinity;
    unsigned best = 0;
    // Each bit of turned reverses one side. For 5, bits 0 and 2 are set, so vMin and uMin are read
    // from their far ends.
    for (unsigned turned = 0; turned < 16; ++turned) {
        const auto end = [&](unsigned side, unsigned which) {
            return sides[side].point(sides[side].domain().at(which ^ (turned >> side & 1)));
        };
        double gap = 0;
        for (const unsigned i : {0u, 1u})
            for (const unsigned j : {0u, 1u}) gap = std::max(gap, distance(end(j, i), end(2 + i, j)));
        // Being strict, the comparison keeps the earliest of equal choices, so sides that already
        // meet best are not turned.
        if (!(gap < least)) continue;
        least = gap;
        best = turned;
    }
    for (unsigned side = 0; side < 4; ++side)
        if (best >> side & 1) sides[side] = reversed(sides[side]);
    return least;
}

std::array<Spline, 2> compatiblePair(const Spline& a, const Spline& b, int dim, bool rational) {
    std::array<Spline, 2> pair{a, b};
    for (Spline& side : pair) {
        side = withDimension(clamped(rational ? madeRational(side) : side), dim);
        // The unit domain lets coons use Greville abscissae directly as blending fractions.
        side.basis.setDomain({0, 1});
    }
    makeCompatible(pair);
    return pair;
}

}  // namespace

Surface ruled(const Spline& a, const Spline& b, Interval range) {
    std::array<Spline, 2> rows{a, b};
    makeCompatible(rows);
    return fromRows(rows, Basis::bezier(1, range));
}

Surface coons(const Spline& vMin, const Spline& vMax, const Spline& uMin, const Spline& uMax) {
    const int dim = std::max({vMin.dim, vMax.dim, uMin.dim, uMax.dim});
    const bool rational = vMin.rational || vMax.rational || uMin.rational || uMax.rational;
    const std::array<Spline, 2> rows = compatiblePair(vMin, vMax, dim, rational);
    const std::array<Spline, 2> columns = compatiblePair(uMin, uMax, dim, rational);
    Surface patch(rows[0].basis, columns[0].basis, dim, rational);
    const int lastU = patch.u.count() - 1, lastV = patch.v.count() - 1;
    for (int k = 0; k < patch.stride(); ++k) {
        // Half of any gap between a row and a column goes to each. If the row ends at 0 and the
        // column at 0.02, the corner is 0.01, left is 0.01 at j = 0, and the patch gets 0 + 0.01
        // there.
        const auto corner = [&](int i, int j) {
            return (rows[j].coef(i * lastU)[k] + columns[i].coef(j * lastV)[k]) / 2;
        };
        for (int j = 0; j <= lastV; ++j) {
            const double v = patch.v.greville(j);
            // What a column adds is its departure from the straight line between its corners,
            // which avoids counting the corners twice.
            const double left = columns[0].coef(j)[k] - std::lerp(corner(0, 0), corner(0, 1), v);
            const double right = columns[1].coef(j)[k] - std::lerp(corner(1, 0), corner(1, 1), v);
            for (int i = 0; i <= lastU; ++i)
                patch.coef(i, j)[k] =
                    std::lerp(rows[0].coef(i)[k], rows[1].coef(i)[k], v) + std::lerp(left, right, patch.u.greville(i));
        }
    }
    // The blend subtracts, so weights can drop to zero or below even if those of the sides are
    // positive; an empty surface is returned then.
    return !rational || hasPositiveWeights(patch.coefs, patch.stride()) ? patch : Surface{};
}

}  // namespace nk

using namespace nk;

nk_surface* nk_srf_rule(const nk_spline* a, const nk_spline* b, double start, double end, int) {
    const Spline first = flatten(a), second = flatten(b);
    return first.valid() && second.valid() && start < end ? toRecord(ruled(first, second, {start, end})) : nullptr;
}

nk_surface* nk_srf_4bs(const nk_spline* vMin, const nk_spline* vMax, const nk_spline* uMax, const nk_spline* uMin) {
    // The parameters name uMax before uMin, but orientSides and coons expect uMin third.
    std::array sides{withUnitEndWeights(vMin), withUnitEndWeights(vMax), withUnitEndWeights(uMin),
                     withUnitEndWeights(uMax)};
    Box box;
    for (const Spline& side : sides) {
        if (!side.valid()) return nullptr;
        box.add(side.box());
    }
    // Gaps up to one percent of the box diagonal are accepted, such as 2 for a diagonal of 200.
    if (!(orientSides(sides) <= 0.01 * box.diagonal())) return nullptr;
    return toRecord(coons(sides[0], sides[1], sides[2], sides[3]));
}
