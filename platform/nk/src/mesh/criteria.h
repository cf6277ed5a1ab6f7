#pragma once

#include <nk/tessellate.h>

#include "topology/edge_image.h"

namespace nk::mesh {

/// No curve, and no direction of a face, is laid out in more pieces.
inline constexpr double kMostDivisions = 65536;

/// A point of a surface with its unit normal.
struct Sample {
    Vec2 uv;
    Vec3 point;
    Vec3 normal;
};

inline Sample sampleOf(const EdgePoint& at) { return {at.uv, at.point, at.normal}; }

inline Sample sampleOf(const Chart& chart, Vec2 uv) {
    const SurfacePoint at = chart.evaluate(uv);
    return {uv, at.point, chart.normal(uv, at)};
}

/// The options, made safe for a model of a given size, with a chord tolerance no finer than `finest`.
///
/// Meshing has two stages. The layout spaces points evenly by *demand*, the number of pieces that a stretch of geometry
/// is expected to need. Refinement then measures each piece, and divides the few that fail.
struct Criteria {
    Criteria(const MeshOptions& options, double size, double finest);

    /// The demand of the stretch of curve between two probes, for a sag of `tolerance`.
    double demand(const EdgePoint& from, const EdgePoint& to, double tolerance) const;
    /// `demand` within the options' bounds, for a stretch of this share of its domain and this many spans.
    double bounded(double demand, double share, double spans) const;

    /// Whether a stretch of this many spans may be refined.
    bool mayDivide(double spans) const { return adaptive && spans * maxSpanDivisions > 1.001; }
    /// Whether two unit directions, this far apart, differ by too much. A zero direction never does.
    bool turnsTooFar(const Vec3& a, const Vec3& b, double length) const {
        return length > grain && dot(a, b) < cosAngle * squaredNorm(a) * squaredNorm(b);
    }
    /// Whether the chord is a poor stand-in for the curve through the three points.
    bool chordFails(const EdgePoint& from, const EdgePoint& middle, const EdgePoint& to, double tolerance) const;

    double chord;
    double angle;
    double cosAngle;
    double maxLength;
    /// Below this length angles are not refined, because at a singular point they never shrink.
    double grain;
    /// Nor does the layout spend points on angles more densely than this: such detail is noise in the model.
    double speck;
    double minDivisions;
    double maxSpanDivisions;
    bool adaptive;
};

/// How far a surface rises above the chord between two of its points, along the normal.
struct Bulge {
    /// `middle` is the surface halfway between them in parameters.
    Bulge(const Sample& from, const Sample& middle, const Sample& to);

    double atMiddle;  ///< Signed, at the middle of the chord.
    double greatest;  ///< Anywhere along it.
    double aside;     ///< How far `middle` lies from the chord, in whatever direction.
};

/// Cuts the range of `parameters` into the fewest pieces of equal demand, none above 1, but at least `atLeast`.
/// `demands[k]` is that between parameters k and k + 1. Returns both ends and the cuts.
std::vector<double> spread(std::span<const double> parameters, std::span<const double> demands, int atLeast = 1);

}  // namespace nk::mesh
