#pragma once

#include <nk/Surface.h>

#include <functional>
#include <optional>
#include <span>

namespace skZRT {

/// Where the point at `uv` is to go.
struct Target {
    nk::Vec2 uv;
    nk::Vec3 point;
};

struct TargetFit {
    /// The targets for a surface with the domain of the start: the start itself, perhaps with more knots, or a fit.
    std::function<std::vector<Target>(const nk::Surface&)> targetsFor;
    /// The largest error of a fitted surface, where it can be measured better than at the targets. Without it, the
    /// largest distance of a target from the surface along its normal. It need be exact only below the bound it is
    /// given, which no fit that could be kept reaches: at or above it, any value at or above it serves.
    std::function<double(const nk::Surface&, double bound)> errorOf;
    /// How many times at each span count the targets are found again, for the surface fitted to the last ones, and
    /// fitted to. Targets found for a surface near its goal slide less along it than those found for the start. With
    /// any, the finer span counts find their first targets for the best fit so far; without, for the start.
    int refits = 0;
    /// Spans that are added start by halving the start's, in each direction, until none is longer than the box of
    /// the start's targets: a span that targets hold at one end only would swing far beyond them.
    bool spansWithinTargets = false;
    /// The unit normal of the mesh at its point nearest to a point, or nothing where that point lies on the mesh's
    /// border. Over the mesh a fit is judged to have turned over against the mesh, which may turn far from the start;
    /// elsewhere, and without it, against the start.
    std::function<std::optional<nk::Vec3>(const nk::Vec3&)> meshNormalAt;
    /// The weight of the bending energy against the mean squared misfit, as in smoothing (`smoothing.h`). Spans are
    /// only ever added without it.
    double smoothing = 0;
    /// It is the displacement that is kept smooth, and not the shape.
    bool ofDisplacement = false;
    /// Control points that the targets do not decide, those that no target draws with a quarter of the weight their
    /// basis function reaches, as beyond the rim of a mesh, are held firmly where the surface bends least from the
    /// others, so that the few targets at one end of their reach cannot swing them. Without it the least bending
    /// decides only what the targets leave free, and those they bear on weakly go where they put them.
    bool holdUndecided = false;
    /// How far along its normals the mesh may lie from where its maker put it, through the rounding of its vertices:
    /// no fit can be told nearer than that, and so refining ends once one comes within it.
    double rounding = 0;
    /// How far the mesh's vertices stray from a smooth surface through their neighbours where the targets lie, in the
    /// root mean square, found once for the start's targets: the control points that the targets do not decide are
    /// held as firmly on every net as on the finest over a mesh rougher than the goal of the refining, and in
    /// proportion to the square of its roughness below that. Without it the mesh is taken as smooth.
    std::function<double(std::span<const Target>)> roughnessAt;
    double roughness = 0;  ///< What `roughnessAt` gives for the start's targets; `fitToTargets` sets it.
};

/// `start` moved to the targets by least squares, first with its own spans. Without smoothing its spans are then halved
/// while the largest error misses half the fitting tolerance, up to 32 spans in a direction and two targets for each
/// control point that they bear on, and the nearest attempt is kept. A halving that gains nothing ends it once the best
/// comes within a few thousandths of how far the first targets lay from the start; before that, while the spans have
/// yet to take the shape, as over a wave shorter than they are, the halvings go on for a net at least twice as near as
/// the best, which one that resolves more of the shape is and one that follows facets or noise is not. Where even the
/// most spans miss, as for a wave shorter than about two of them, the result may lie as far off as the wave is high.
/// The control points that no target decides go on as the surface bends least; that bending does not pull on those the
/// targets decide, so that a shape the spans hold, such as a quadric under one bicubic span, comes back as the targets
/// give it. An attempt that folds is never kept, however near the targets it lies: its normal turns by more than a
/// right angle between neighbouring samples; over the mesh, it faces the mesh's normals from the other side than the
/// rest of it; beyond the mesh, it turns from where it left the mesh, at its nearest sample over it, by a right angle
/// more than the start turns between the same parameters (and faces away from the start's normal where the mesh gives
/// no normal anywhere); it counts as a halving that gains nothing, but while every attempt so far has folded, a second
/// folded halving in a row ends the refining. Nothing without enough targets, or when every attempt folds.
///
/// Every rule but one is the same for a case scaled, turned or moved: the fold tests compare directions, the targets
/// decide control points by where they lie in the parameters, and the energies are weighed against the mean squared
/// misfit. The one is the fitting tolerance, which is the host's, in model units: a case made larger is refined towards
/// the same tolerance, so it may get more spans, not fewer, and the hold of what the targets leave undecided weighs the
/// `roughness` against it. Where the `rounding` is more than half the tolerance, as 1e4 away, it is the target instead,
/// so that a case moved far off does not refine on after its mesh's rounding.
std::optional<nk::Surface> fitToTargets(nk::Surface start, TargetFit fit);

}  // namespace skZRT
