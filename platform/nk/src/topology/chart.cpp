/*
 * Prepares a flattened surface for evaluation at any parameters, even past the edge of its domain.
 * The constructor checks the surface and then gathers what the other methods look up. Within the
 * trusted range evaluate follows the surface, and outside it goes on along a tangent plane; normal
 * works from what evaluate returned. Both treat an invalid surface as the plane z = 0.
 */
#include "chart.h"

#include <nk/flatten.h>

#include "ruler.h"

namespace nk {

std::vector<double> probesOf(const Basis& basis) {
    const std::vector<double> breakpoints = basis.breakpoints();
    const int spans = static_cast<int>(breakpoints.size()) - 1;
    // Rounds up, with a cap by degree. A cubic with 7 control points and 4 spans gets (12 + 3) / 4
    // = 3 probes per span, 13 in all with the first.
    const int perSpan = std::min((2 * (basis.count() - 1) + spans - 1) / spans, 2 * basis.degree + 1);
    std::vector<double> probes;
    probes.reserve(static_cast<std::size_t>(spans) * perSpan + 1);
    probes.push_back(breakpoints.front());
    for (int span = 0; span < spans; ++span)
        for (int k = 1; k <= perSpan; ++k)
            probes.push_back(Interval{breakpoints[span], breakpoints[span + 1]}.at(static_cast<double>(k) / perSpan));
    return probes;
}

Chart::Chart(const nk_surface* surface) : mSurface(flatten(surface)), mValid(mSurface.valid()) {
    const auto isFiniteNumber = [](double value) { return std::isfinite(value); };
    mValid = mValid && std::all_of(mSurface.coefs.begin(), mSurface.coefs.end(), isFiniteNumber);
    if (!mValid) return;
    mLines[0] = {mSurface.u.breakpoints(), probesOf(mSurface.u), {}};
    mLines[1] = {mSurface.v.breakpoints(), probesOf(mSurface.v), {}};
    // The order matters: trustedRange reads the breakpoints stored above, and isCrease below calls
    // evaluate, which clamps to mTrusted.
    mTrusted = {trustedRange(Direction::U), trustedRange(Direction::V)};
    for (const Direction direction : {Direction::U, Direction::V})
        for (const double knot : mSurface.basis(direction).kinks())
            if (isCrease(direction, knot)) mLines[static_cast<int>(direction)].creases.push_back(knot);
}

Interval Chart::trustedRange(Direction direction) const {
    if (mSurface.form(direction) == NK_PERIODIC) return {-kInfinity, kInfinity};
    const std::vector<double>& marks = breakpoints(direction);
    // A tenth of the end span is allowed on either side. Breakpoints 0, 0.5 and 1 give a range
    // from -0.05 to 1.05.
    return {Interval{marks[0], marks[1]}.at(-0.1), Interval{marks.end()[-2], marks.back()}.at(1.1)};
}

bool Chart::isCrease(Direction direction, double knot) const {
    const double step = 1e-9 * mSurface.domain()[direction].length();
    const auto tangentAt = [&](double along, double across) {
        return direction == Direction::U ? evaluate({along, across}).du : evaluate({across, along}).dv;
    };
    // Every other probe keeps clear of the sides, where a pole would leave only noise to compare.
    const std::vector<double>& crossings = probes(other(direction));
    for (std::size_t k = 1; k + 1 < crossings.size(); k += 2)
        if (angleBetween(tangentAt(knot - step, crossings[k]), tangentAt(knot + step, crossings[k])) > kCornerAngle)
            return true;
    return false;
}

SurfacePoint Chart::evaluate(Vec2 uv) const {
    if (!mValid) return {{uv.x, uv.y, 0}, {1, 0, 0}, {0, 1, 0}, {}, {}, {}};
    const Vec2 trusted = mTrusted.clamp(uv);
    SurfacePoint at = mSurface.evaluate(trusted, 1);
    // The derivatives are those at the clamped point. With a limit of 1.05 and `uv.x` at 1.2, the
    // point moves by 0.15 times `du`.
    if (trusted != uv) at.point += (uv.x - trusted.x) * at.du + (uv.y - trusted.y) * at.dv;
    return at;
}

Vec3 Chart::normal(Vec2 uv, const SurfacePoint& at) const {
    if (!mValid) return {0, 0, 1};
    const Rect domain = mSurface.domain();
    // Scaling by the domain makes the test below independent of how the parameters are stretched.
    // Where the tangents vanish or are nearly parallel, their product gives no usable direction
    // and the surface's own normal is taken.
    const Vec3 du = domain.u.length() * at.du;
    const Vec3 dv = domain.v.length() * at.dv;
    const Vec3 product = cross(du, dv);
    const double area = norm(product);
    return area > 1e-6 * (squaredNorm(du) + squaredNorm(dv)) ? product * (1 / area) : mSurface.normal(domain.clamp(uv));
}

double Chart::spansBetween(Vec2 a, Vec2 b) const {
    const auto along = [&](Direction direction) {
        const std::vector<double>& marks = breakpoints(direction);
        return std::abs(positionAmong(marks, a[direction]) - positionAmong(marks, b[direction]));
    };
    return std::max(along(Direction::U), along(Direction::V));
}

double Chart::shareBetween(Vec2 a, Vec2 b) const {
    const Rect domain = mSurface.domain();
    return std::max(std::abs(a.x - b.x) / domain.u.length(), std::abs(a.y - b.y) / domain.v.length());
}

}  // namespace nk
