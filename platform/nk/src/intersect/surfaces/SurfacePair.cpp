/*
 * Solves for points where two surfaces meet, by Newton steps on a pair of parameter points, one on
 * each surface. A solver measures the surfaces at the present pair, works out a step, and returns
 * the pair once what is left to go is small; it gives nothing when the iterations run out or a
 * point leaves `mReach`. Crossings are found from the two normals, contacts from `shapeAt`, which
 * sees the second surface as a height over the first. That view needs the second point to be the
 * foot of the first, so the contact solvers call `project` or `moved` before measuring. A gate,
 * where given, settles the position along the curve.
 */
#include "intersect/surfaces/SurfacePair.h"

#include <nk/closest.h>
#include <nk/tangent_plane.h>

namespace nk::ssi {
namespace {

constexpr int kMostIterations = 24;
/// Normals with a smaller sine between them give no direction.
constexpr double kLeastSine = 1e-8;

Vec3 normalOf(const SurfacePoint& p) { return normalized(cross(p.du, p.dv)); }

Node nodeOf(const UvPair& uv, const std::array<SurfacePoint, 2>& at, const Vec3& tangent) {
    const auto speed = [](const SurfacePoint& p) { return Vec2{norm(p.du), norm(p.dv)}; };
    return {uv,
            {at[0].point, at[1].point},
            tangent,
            {parameterStep(at[0], tangent), parameterStep(at[1], tangent)},
            {speed(at[0]), speed(at[1])}};
}

/// How far to go from `point` along `direction` to reach the gate.
double wayTo(const Gate* gate, const Vec3& point, const Vec3& direction) {
    // Signed, and counted in lengths of `direction`: a gate 6 away along a vector of length 3
    // gives 2. Without a gate it gives 0, so no motion is asked for.
    return gate ? dot(gate->point - point, gate->normal) / dot(direction, gate->normal) : 0;
}

}  // namespace

SurfacePair::SurfacePair(const Surface& first, const Surface& second, double tolerance)
    : mSurfaces{&first, &second}, mTolerance(tolerance) {
    const Box a = first.box(), b = second.box();
    mSize = std::min(a.diagonal(), b.diagonal());
    // The second term is the rounding that grows with distance from the origin. With a tolerance
    // of 0.01, larger surfaces and all four corners 1000 from the origin, the terms are 1e-9 and
    // 8e-12.
    mPrecision = 1e-7 * std::min(tolerance, mSize) + 2e-15 * (norm(a.min) + norm(a.max) + norm(b.min) + norm(b.max));
    for (const int k : {0, 1}) {
        const Rect domain = surface(k).domain();
        // Half a domain is added on either side, so [0, 1] becomes [-0.5, 1.5], and an iteration
        // may overshoot a border and come back.
        mReach[k] = {{domain.u.at(-0.5), domain.u.at(1.5)}, {domain.v.at(-0.5), domain.v.at(1.5)}};
    }
}

std::optional<Node> SurfacePair::crossing(UvPair uv, const Gate* gate) const {
    for (int iteration = 0; iteration < kMostIterations && inReach(uv); ++iteration) {
        const auto at = evaluate(uv, 1);
        const Vec3 normal = normalOf(at[1]), line = cross(normalOf(at[0]), normal);
        // Written as a negation so that a NaN from a vanishing derivative also ends the search.
        if (!(norm(line) > kLeastSine)) break;
        const Vec3 tangent = normalized(line), gap = at[1].point - at[0].point;

        // To the line in which the tangent planes meet, and then along it.
        const Vec3 sideways = cross(normalOf(at[0]), tangent);
        // `sideways` lies in the first tangent plane, and its multiple is chosen to land on the
        // second. With normals z and x and a gap of (3, 0, 1), `sideways` is -x and the step (3,
        // 0, 0).
        Vec3 step = dot(gap, normal) / dot(sideways, normal) * sideways;
        // Without a gate nothing fixes the place along the curve, so the two points meet halfway.
        const double way = gate ? wayTo(gate, at[0].point + step, tangent) : dot(gap, tangent) / 2;
        if (norm(gap) <= mPrecision && std::abs(way) <= 1e-3 * mTolerance) return nodeOf(uv, at, tangent);
        step += way * tangent;
        // The second point starts `gap` away from the first, so it needs `step - gap` to arrive at
        // the same place.
        uv = {uv[0] + parameterStep(at[0], step), uv[1] + parameterStep(at[1], step - gap)};
    }
    return std::nullopt;
}

std::optional<Node> SurfacePair::tangency(UvPair uv, const Gate* gate) const {
    for (int iteration = 0; iteration < kMostIterations && inReach(uv); ++iteration) {
        project(0, uv);
        const RelativeShape shape = shapeAt(uv);
        if (!isBent(shape)) break;
        const auto at = evaluate(uv, 1);
        // Newton's step to where the slope across the valley vanishes: a slope of 0.02 with a bend
        // of 4 moves the point back by 0.005. `isBent` has already ruled out a division by almost
        // nothing.
        Vec3 step = -dot(shape.slope, shape.across) / shape.bendAcross * shape.across;
        // The gate decides the motion along the valley. Without one the lowest point is sought,
        // but only where the floor is curved enough, since dividing by a tiny `bendAlong` would
        // throw the point far away.
        if (gate)
            step += wayTo(gate, at[0].point + step, shape.along) * shape.along;
        else if (std::abs(shape.bendAlong) > kLevelValley * std::abs(shape.bendAcross))
            step -= dot(shape.slope, shape.along) / shape.bendAlong * shape.along;
        if (norm(step) <= 10 * mPrecision) return nodeOf(uv, at, shape.along);
        uv = {uv[0] + parameterStep(at[0], step), uv[1] + parameterStep(at[1], step)};
    }
    return std::nullopt;
}

std::optional<UvPair> SurfacePair::levelPlace(UvPair uv) const {
    project(0, uv);
    for (int iteration = 0; iteration < kMostIterations && inReach(uv); ++iteration) {
        const RelativeShape shape = shapeAt(uv);
        if (!isBent(shape)) break;
        if (isLevel(shape, shape.across)) return uv;
        // Moves across the valley alone, so the result stays near the guess along it. `moved` also
        // renews the foot that the next `shapeAt` relies on.
        uv = moved(uv, -dot(shape.slope, shape.across) / shape.bendAcross * shape.across);
    }
    return std::nullopt;
}

std::optional<FlatValley> SurfacePair::flatValley(UvPair uv, const Gate& gate) const {
    project(0, uv);
    Vec3 across = normalized(cross(surface(0).normal(uv[0]), gate.normal));
    for (int iteration = 0; iteration < kMostIterations && inReach(uv); ++iteration) {
        // `wayToBank` takes its starting point to be level, so a point that has drifted up a side
        // is first brought back to the floor.
        if (!isLevel(shapeAt(uv), across)) {
            const std::optional<UvPair> floor = levelPlace(uv);
            if (!floor) break;
            uv = *floor;
        }
        // `left` stays empty when `right` is, so one test below covers both.
        const std::optional<double> right = wayToBank(uv, across), left = right ? wayToBank(uv, -across) : right;
        if (!left) break;
        const std::array banks{shapeAt(moved(uv, -*left * across)), shapeAt(moved(uv, *right * across))};
        // A principal direction has no fixed sense. Without this sign, two banks that report
        // opposite vectors would cancel in the sum below.
        const double sense = std::copysign(1.0, dot(banks[0].along, banks[1].along));
        const auto at = evaluate(uv, 1);
        // With 5 to the right bank and 3 to the left, the middle lies 1 along `across`.
        const Vec3 toMiddle = (*right - *left) / 2 * across;
        across = normalized(cross(normalOf(at[0]), banks[0].along + sense * banks[1].along));
        const Vec3 along = cross(across, normalOf(at[0]));
        const Vec3 step = toMiddle + wayTo(&gate, at[0].point + toMiddle, along) * along;
        if (norm(step) <= 0.01 * mTolerance) return FlatValley{nodeOf(uv, at, along), banks, *left + *right};
        uv = moved(uv, step);
    }
    return std::nullopt;
}

std::optional<Node> SurfacePair::alongEdge(Edge edge, UvPair uv, const Gate* gate) const {
    for (int iteration = 0; iteration < kMostIterations && inReach(uv); ++iteration) {
        const SurfacePoint p = surface(edge.surface).evaluate(uv[edge.surface], 1);
        const Vec3 velocity = edge.running == Direction::U ? p.du : p.dv;
        // The velocity is not normalised, so this is a change of the parameter, and the test below
        // multiplies by the speed to get a length.
        const double step = wayTo(gate, p.point, velocity);
        if (std::abs(step) * norm(velocity) <= mPrecision && norm(velocity) > 0) {
            // The foot is needed only once the edge point is settled, as the iteration does not
            // look at the other surface.
            project(edge.surface, uv);
            Node node = nodeOf(uv, evaluate(uv, 1), normalized(velocity));
            // Set to exactly zero, so that following the rate cannot lead off the edge through
            // rounding.
            node.rate[edge.surface][other(edge.running)] = 0;
            return node;
        }
        uv[edge.surface][edge.running] += step;
    }
    return std::nullopt;
}

RelativeShape SurfacePair::shapeAt(const UvPair& uv) const {
    const auto at = evaluate(uv, 2);
    const Vec3 normal = normalOf(at[0]), second = normalOf(at[1]);
    const Vec3 x = anyPerpendicular(normal), y = cross(normal, x);
    const double cosine = dot(second, normal);
    const auto bend = [&](const Vec3& a, const Vec3& b) {
        const auto of = [&](const SurfacePoint& p) {
            return secondDerivative(p, parameterStep(p, a), parameterStep(p, b));
        };
        // The height's second derivative is the difference of the two normal curvatures. The sign
        // turns the second normal to the first one's side when the surfaces are oriented
        // oppositely.
        return std::copysign(1.0, cosine) * dot(of(at[1]), second) - dot(of(at[0]), normal);
    };
    const double xx = bend(x, x), xy = bend(x, y), yy = bend(y, y);
    // Eigenvalues of the symmetric matrix of bends. Giving `spread` the sign of `mean` puts the
    // larger in size first: bends of 1 and -3 have mean -1 and spread -2, hence -3, then 1.
    const double mean = (xx + yy) / 2, sign = std::copysign(1.0, mean), spread = sign * std::hypot((xx - yy) / 2, xy);
    const double angle = std::atan2(sign * 2 * xy, sign * (xx - yy)) / 2;
    const Vec3 across = std::cos(angle) * x + std::sin(angle) * y;
    return {dot(at[1].point - at[0].point, normal),
            normal - second / cosine,
            across,
            cross(normal, across),
            mean + spread,
            mean - spread};
}

std::array<SurfacePoint, 2> SurfacePair::evaluate(const UvPair& uv, int order) const {
    return {surface(0).evaluate(uv[0], order), surface(1).evaluate(uv[1], order)};
}

bool SurfacePair::inReach(const UvPair& uv) const { return mReach[0].contains(uv[0]) && mReach[1].contains(uv[1]); }

void SurfacePair::project(int from, UvPair& uv) const {
    const int onto = 1 - from;
    uv[onto] = closestPointNear(surface(onto), surface(from).point(uv[from]), uv[onto], mReach[onto]).uv;
}

/// A step on the first surface, and its foot on the second.
UvPair SurfacePair::moved(UvPair uv, const Vec3& step) const {
    const auto at = evaluate(uv, 1);
    uv = {uv[0] + parameterStep(at[0], step), uv[1] + parameterStep(at[1], step)};
    // A pair out of reach comes back without its foot, so callers test `inReach` before they
    // measure there.
    if (inReach(uv)) project(0, uv);
    return uv;
}

bool SurfacePair::isBent(const RelativeShape& shape) const {
    // Curvature times size squared is twice the rise over that size, which has to exceed the
    // tolerance to count.
    return std::abs(shape.bendAcross) * mSize * mSize > mTolerance;
}

bool SurfacePair::isLevel(const RelativeShape& shape, const Vec3& direction) const {
    return std::abs(dot(shape.slope, direction)) * mSize <= mTolerance;
}

/// Nothing where the surfaces stay parallel over an area.
std::optional<double> SurfacePair::wayToBank(const UvPair& uv, const Vec3& direction) const {
    // While no steep point is known the middle is infinite and the way grows fourfold; after that
    // the bracket is halved. With the bank at 9 tolerances the probes go 1, 4, 16, 10, 7 and so
    // on.
    Interval bracket{0, kInfinity};
    for (double way = mTolerance; bracket.length() > 0.002 * mTolerance; way = std::min(4 * way, bracket.mid())) {
        const UvPair probe = moved(uv, way * direction);
        if (way > mSize || !inReach(probe)) return std::nullopt;
        (isLevel(shapeAt(probe), direction) ? bracket.lo : bracket.hi) = way;
    }
    return bracket.mid();
}

}  // namespace nk::ssi
