#include "fillet/Corner.h"

#include <nk/closest.h>

namespace defn {

using namespace nk;

namespace {

constexpr int kMostSteps = 16;
/// Below this volume of the three normals the sheets are tangent, or the plane runs along the corner.
constexpr double kLeastVolume = 1e-3;

}  // namespace

std::optional<Ball> Corner::settle(Ball ball, double radius, const Vec3& origin, const Vec3& normal) const {
    ball.radius = radius;
    const double settled = 1e-7 * tolerance + 1e-14 * norm(origin);
    for (int steps = 1;; ++steps) {
        ball.floor = floor.follow(ball.centre, ball.floor);
        ball.wall = wall.follow(ball.centre, ball.wall);
        const Vec3 a = ball.wall.normal, b = ball.floor.normal;
        const bool free = normal == Vec3{};
        const Vec3 c = free ? ball.heading() : normal;
        const double volume = dot(cross(a, b), c);
        if (!(volume > kLeastVolume)) return std::nullopt;
        const Vec3 step = ((radius - ball.wall.height) * cross(b, c) + (radius - ball.floor.height) * cross(c, a) +
                           (free ? 0 : dot(origin - ball.centre, c)) * cross(a, b)) /
                          volume;
        // Over a gap between two faces the ball may rock for ever; it will do if it is near enough.
        if (norm(step) <= settled || steps == kMostSteps) {
            const auto touches = [&](const SetFoot& foot) {
                return distance(foot.point + radius * foot.normal, ball.centre) <= tolerance;
            };
            return norm(step) <= tolerance && touches(ball.floor) && touches(ball.wall) ? std::optional(ball)
                                                                                        : std::nullopt;
        }
        ball.centre += step;
    }
}

Vec3 withinRim(const SurfaceSet& sheet, const SetFoot& foot) {
    const Surface& surface = sheet.surface(foot.member);
    const Rect domain = surface.domain();
    if (domain.contains(foot.uv)) return foot.point;
    return closestPointNear(surface, foot.point, domain.clamp(foot.uv), domain).point;
}

Vec3 withinTrim(const SurfaceSet& sheet, const SetFoot& foot) {
    return foot.inside ? foot.point : sheet.nearestPoint(foot.point);
}

}  // namespace defn
