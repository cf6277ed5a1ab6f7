// One four-sided patch between the converted blends and the top fillet.

#include "blend/LeastSquares.h"
#include "blend/corner_tools.h"

#include <defn/nk_objects.h>
#include <nk/flatten.h>
#include <nk/haze.h>
#include <nk/nodes.h>
#include <nk/queries.h>
#include <nk/reshape.h>
#include <nk/surface_build.h>

namespace skVek {

using namespace corner;
using namespace skLinear;

namespace {

/// Asks the patch to cross one of its sides in the direction in which `blend` arrives at its last u.
void continueBlend(LeastSquares& fit, const nk_surface& patch, int side, const nk_surface& blend) {
    const bool alongU = side != NK_SIDE_UMAX;
    const int crossing[2] = {!alongU, alongU};
    const nk::Interval range = nk::domainOf(patch)[alongU ? nk::Direction::U : nk::Direction::V];
    nk_haze walk;
    for (nk_haze_srf_init(&patch, 16, 16, &walk, 10 + side); nk_haze_srf(&walk);) {
        const nk::Vec2 uv = nk::domainOf(blend).at(1, range.fractionOf(walk.at[!alongU]));
        Point point;
        Vector du, dv;
        skNK::evaluate(&blend, uv.x, uv.y, point, du, dv);
        nk_mvls_parallel_s(fit.system, du.data(), 0, walk, crossing, 1.0, &fit.error);
    }
}

}  // namespace

CornerBlend::Status CornerBlend::extractSquareBoundaries() {
    int boundary = 0;
    for (const int blend : {0, 2, 1}) mSquareBoundaries[boundary++] = edgeOf(mGeometry[blend].mConvertedSurface, 0, 1);
    mSquareBoundaries[3] = skVom::copySpline(mTopFillet.get());
    return kSuccess;
}

CornerBlend::Status CornerBlend::buildCornerBlend() {
    const auto& sides = mSquareBoundaries;
    mResultSurface.reset(nk_srf_4bs(sides[0].get(), sides[1].get(), sides[2].get(), sides[3].get()));
    if (!mResultSurface) return sides[0] && sides[1] && sides[2] && sides[3] ? kBlendFailed : kFailure;

    // A patch between arcs has a single inner line of control points, too few to turn towards the blends.
    for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
        nk::assign(mResultSurface.get(), nk::elevated(nk::flatten(mResultSurface.get()), direction, 5));
    LeastSquares fit(mResultSurface.get());
    nk_mvls_con_srf_bnd_1(fit.system, 0, 1, 1, &fit.error);
    nk_mvls_fix(fit.system);
    fit.smooth(0.001, 1.0, 1.0);
    for (const auto& [blend, side] :
         {std::pair(0, NK_SIDE_VMIN), std::pair(2, NK_SIDE_VMAX), std::pair(1, NK_SIDE_UMAX)}) {
        if (!mGeometry[blend].mConvertedSurface) return kFailure;
        continueBlend(fit, *mResultSurface, side, *mGeometry[blend].mConvertedSurface);
    }
    return fit.solve() ? kSuccess : kBlendFailed;
}

}  // namespace skVek
