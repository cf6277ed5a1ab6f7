#pragma once

#include <nk/Surface.h>

#include <array>
#include <unordered_map>

namespace nk {

/// Tangents that differ by more than this many radians make a corner.
inline constexpr double kCornerAngle = 0.01;

/// The breakpoints and enough parameters between them, two for each control point, to miss no feature of a shape.
std::vector<double> probesOf(const Basis& basis);

/// A face's surface, prepared for walking over it.
class Chart {
public:
    /// Not `valid()` for null, or for a surface that cannot be evaluated; it then maps (u, v) to (u, v, 0).
    explicit Chart(const nk_surface* surface);

    bool valid() const { return mValid; }
    const Surface& surface() const { return mSurface; }

    /// With first derivatives. Trim curves overshoot the domain, and the polynomial of a short end span soon runs wild
    /// there, so the surface goes on along its tangent plane instead.
    SurfacePoint evaluate(Vec2 uv) const;
    /// Where `evaluate` follows the surface itself.
    const Rect& trusted() const { return mTrusted; }
    /// The unit normal, given what `evaluate` returned.
    Vec3 normal(Vec2 uv, const SurfacePoint& at) const;

    const std::vector<double>& breakpoints(Direction direction) const { return linesOf(direction).breakpoints; }
    const std::vector<double>& probes(Direction direction) const { return linesOf(direction).probes; }
    /// The values of this parameter at which the surface has a visible kink.
    const std::vector<double>& creases(Direction direction) const { return linesOf(direction).creases; }

    /// How many spans lie between two points, in the direction that has more.
    double spansBetween(Vec2 a, Vec2 b) const;
    /// What share of the domain lies between two points, in the direction that has more.
    double shareBetween(Vec2 a, Vec2 b) const;

private:
    struct Lines {
        std::vector<double> breakpoints, probes, creases;
    };

    const Lines& linesOf(Direction direction) const { return mLines[static_cast<int>(direction)]; }
    Interval trustedRange(Direction direction) const;
    bool isCrease(Direction direction, double knot) const;

    Surface mSurface;
    bool mValid;
    Rect mTrusted;
    std::array<Lines, 2> mLines;
};

/// One chart for each distinct surface. Charts keep their addresses.
class Atlas {
public:
    const Chart& chartOf(const nk_surface* surface) { return mCharts.try_emplace(surface, surface).first->second; }

private:
    std::unordered_map<const nk_surface*, Chart> mCharts;
};

}  // namespace nk
