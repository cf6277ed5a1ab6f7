// Makes an exact cylinder and a vase compatible, blends them, and measures the result.

#include "Scene.h"

#include <nk/flatten.h>
#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/primitives.h>
#include <quillory/ms_compatible.h>
#include <quillory/ms_edit.h>
#include <quillory/ms_evaluate.h>
#include <quillory/ms_misc.h>
#include <quillory/ms_pow_matrix.h>

#include <cstdio>

namespace {

using example::require;
using skLinear::Point;

// Sweeps the profile once round the z axis. The record belongs to the caller, and main frees it
// with nk_delete.
nk_surface* revolve(const nk::Spline& profile) { return nk::toRecord(nk::revolved(profile, {}, {0, 0, 1})); }

/// The point at fractions of the domain.
Point pointAt(const nk_surface* surface, double s, double t, MS_Pow_Matrix* grid = nullptr) {
    // Working in fractions lets main compare points of surfaces without regard to their parameter
    // ranges: (0.5, 0.5) is the middle of each domain.
    const nk::Vec2 uv = nk::domainOf(*surface).at(s, t);
    Point point;
    require(MS_evaluate_0(uv.x, uv.y, surface, point.data(), grid), "evaluation");
    return point;
}

}  // namespace

int main(int argc, char** argv) {
    const nk::Vec3 outline[] = {{0.6, 0, 0}, {1.5, 0, 0.5}, {1.5, 0, 1.6}, {0.3, 0, 2.3}, {0.4, 0, 3}, {0.9, 0, 3.4}};
    // Degree 3 with 3 spans takes 3 + 3 = 6 control points, the length of the outline.
    nk_surface* vase = revolve(nk::Spline(nk::Basis::uniform(3, 3, {0, 1}), outline));
    nk_surface* cylinder = revolve(nk::line({1, 0, 0}, {1, 0, 3.4}));

    // The cylinder gains the vase's degree and knots, so that their control points pair up.
    MS_make_compatible_V(&vase, &cylinder);
    // Half of each input goes into a record of its own, so that the vase and the cylinder stay
    // intact for the check below.
    nk_surface* blend = MS_sum(0.5, cylinder, 0, nullptr);
    nk_surface* halfVase = MS_sum(0.5, vase, 0, nullptr);
    require(blend && halfVase, "scaling");
    // Summing multiplies the weights; the shared ones are wanted just once.
    MS_set_weights_to_one(halfVase);
    // The sum is left in blend, which held half the cylinder until now.
    require(MS_sum(1, halfVase, 1, blend), "summing");
    // This piece is just for the picture; the measurement runs over the whole blend.
    nk_surface* opened = MS_trim_U(blend, 0, 3);
    require(opened, "trimming");

    MS_Pow_Matrix* grid = MS_pow_matrix_convert(blend, -1);
    require(grid, "conversion to power form");
    double error = 0;
    for (int i = 0; i <= 200; ++i)
        for (int j = 0; j <= 200; ++j) {
            // The blend is evaluated through its power form and the other two directly, so the
            // error also covers the conversion.
            const Point mean = combine(pointAt(vase, i / 200.0, j / 200.0), pointAt(cylinder, i / 200.0, j / 200.0));
            error = std::max(error, distance(pointAt(blend, i / 200.0, j / 200.0, grid), mean));
        }
    MS_pow_matrix_delete(&grid);
    std::printf("The cylinder now has degree %d and %d spans along its axis.\n", cylinder->degreeV, cylinder->spansV);
    std::printf("The blend lies within %.1e of halfway between it and the vase.\n", error);
    require(error < 1e-12, "an exact blend");

    example::Scene scene;
    double x = 0;
    for (const nk_surface* surface : {cylinder, opened, vase}) {
        // place replaces the offset instead of adding to it, so x accumulates here: 0, 2.7, 5.4.
        scene.place({x, 0.6 * x, 0});
        scene.addSurface([&](double s, double t) { return pointAt(surface, s, t); },
                         surface == opened ? example::kSand : example::kSteel, 36);
        x += 2.7;
    }
    scene.write(argc, argv, "edit_surface");

    for (nk_surface* surface : {vase, cylinder, blend, halfVase, opened}) nk_delete(&surface);
}
