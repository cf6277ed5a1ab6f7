/*
 * Traces the curve in which a corner's floor and wall meet, by settling balls of radius zero along
 * it. Seeds come from a grid on the wall, or on the floor when the wall yields none. From the
 * first seed the tracer marches forwards and, unless the curve closes on itself, backwards too;
 * each open end is then cut back to the faces' trim. The points and headings become one cubic,
 * which is refused when another seed lies away from it, since the sheets then meet in more than
 * one curve.
 */
#include "fillet/crease.h"

#include <nk/closest.h>

namespace defn {

using namespace nk;

namespace {

/// The most that the heading or a normal turns in one step, in radians.
constexpr double kStepAngle = 0.08;
// Reaching this count ends a march as `Stuck`, just as steps that have become too short do.
constexpr std::size_t kMostPoints = 20000;

using Within = Vec3 (*)(const SurfaceSet&, const SetFoot&);

/// The cubic through the points with their headings, with about its length as parameter.
Spline through(const std::vector<Ball>& points) {
    // With the factor 1 + bend² / 16, a third of each interval is, to second order, the leg of 4/3
    // tan(bend / 4) radii with which a cubic follows a circular arc. A bend of 0.08 lengthens its
    // chord by 0.0004 of itself.
    std::vector<double> lengths{0};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double bend = angleBetween(points[i - 1].heading(), points[i].heading());
        lengths.push_back(lengths.back() + distance(points[i - 1].centre, points[i].centre) * (1 + bend * bend / 16));
    }
    std::vector<Vec3> cvs;
    // Each point gives a control point behind it and one ahead, a third of the way to its
    // neighbours in parameter. An end point is its own neighbour, so there the control point is
    // the point itself and the curve starts and stops on it.
    for (std::size_t i = 0; i < points.size(); ++i)
        for (const std::size_t neighbour : {i > 0 ? i - 1 : i, std::min(i + 1, points.size() - 1)})
            cvs.push_back(points[i].centre + (lengths[neighbour] - lengths[i]) / 3 * points[i].heading());
    return Spline(Basis::clamped(3, lengths, 2), cvs);
}

class CreaseTracer {
public:
    CreaseTracer(const Corner& corner, double gap)
        : mCorner(corner),
          mGap(gap + corner.tolerance),
          mLongestStep(std::min(corner.floor.box().diagonal(), corner.wall.box().diagonal()) / 24) {}

    std::optional<Crease> run() const {
        std::vector<Ball> seeds = seedsOn(mCorner.wall);
        if (seeds.empty()) seeds = seedsOn(mCorner.floor);
        if (seeds.empty()) return std::nullopt;
        const std::vector<Ball> points = traceFrom(seeds.front());
        if (points.size() < 2) return std::nullopt;
        const Spline curve = through(points);
        if (!curve.valid()) return std::nullopt;
        // A seed further off than this belongs to another branch, which the traced curve has
        // missed.
        const auto strays = [&](const Ball& seed) { return closestPoint(curve, seed.centre).distance > 2 * mGap; };
        auto rail = std::none_of(seeds.begin(), seeds.end(), strays) ? Rail::of({curve}) : std::nullopt;
        if (!rail) return std::nullopt;
        const Vec3 middle = rail->point(0.5);
        const auto nearest = std::min_element(points.begin(), points.end(), [&](const Ball& a, const Ball& b) {
            return distance(a.centre, middle) < distance(b.centre, middle);
        });
        return Crease{std::move(*rail), *nearest};
    }

private:
    /// Whether the point lies past the end of a sheet by more than `margin`, or too far to its side.
    bool isPast(const Ball& point, Within within, double margin) const {
        // An overhang mostly across the heading is a gap beside the crease and is allowed up to
        // `mGap`; one along it means that the sheet has ended. An overhang of 0.1 at more than 60
        // degrees to the heading has less than 0.05 along it, so it does not count as an end.
        const auto leaves = [&](const SurfaceSet& sheet, const SetFoot& foot) {
            const Vec3 overhang = foot.point - within(sheet, foot);
            return norm(overhang) > mGap ||
                   std::abs(dot(overhang, point.heading())) > std::max(margin, norm(overhang) / 2);
        };
        return leaves(mCorner.floor, point.floor) || leaves(mCorner.wall, point.wall);
    }
    bool isOff(const Ball& point) const { return isPast(point, withinTrim, mCorner.tolerance); }

    /// The first is the one nearest to the start of the sheet, where a closed crease then begins.
    std::vector<Ball> seedsOn(const SurfaceSet& sheet) const {
        // A face gets 7 by 7 starts, but 3 by 3 in a sheet of more than four faces, to limit the
        // number of balls to settle.
        constexpr int kSteps = 6;
        std::vector<Ball> seeds;
        for (int member = 0; member < sheet.size(); ++member) {
            const Surface& surface = sheet.surface(member);
            for (int j = 0; j <= kSteps; j += sheet.size() > 4 ? 3 : 1)
                for (int i = 0; i <= kSteps; i += sheet.size() > 4 ? 3 : 1) {
                    const Vec3 start = surface.point(surface.domain().at(1.0 * i / kSteps, 1.0 * j / kSteps));
                    const auto seed = mCorner.settle({start}, 0, start, {});
                    if (seed && !isOff(*seed)) seeds.push_back(*seed);
                }
        }
        return seeds;
    }

    // Steps along the heading by `length`, which is negative when marching backwards, and settles
    // there. A landing that turns too much or drifts too far from the predicted point is refused,
    // so the trace does not jump to another branch; for a step of 1 the drift may be 0.04 plus the
    // tolerance.
    std::optional<Ball> stepFrom(const Ball& from, double length) const {
        Ball seed = from;
        seed.centre += length * from.heading();
        const auto next = mCorner.settle(seed, 0, seed.centre, from.heading());
        const bool gentle =
            next && angleBetween(next->heading(), from.heading()) <= kStepAngle &&
            angleBetween(next->floor.normal, from.floor.normal) <= kStepAngle &&
            angleBetween(next->wall.normal, from.wall.normal) <= kStepAngle &&
            distance(next->centre, seed.centre) <= kStepAngle * std::abs(length) / 2 + mCorner.tolerance;
        return gentle ? next : std::nullopt;
    }

    enum class Stop { Rim, Closed, Stuck };

    /// Adds points until they leave the surfaces, which carry the crease over holes in their faces.
    Stop march(std::vector<Ball>& points, double sense) const {
        // A copy, since adding points may move the vector's storage. For the same reason `last` is
        // taken afresh in each round.
        const Ball start = points.front();
        // From the first length, fifteen refusals in a row halve the step below the limit and end
        // the march.
        for (double length = mLongestStep / 4; points.size() < kMostPoints && length > 1e-5 * mLongestStep;) {
            const Ball& last = points.back();
            const double toStart = dot(start.centre - last.centre, last.heading());
            // Closing is tried on the forward march alone, and after more than eight points, so
            // that the start is not met again while still leaving it. The start itself is then
            // added, which makes the first and last points equal.
            if (sense > 0 && points.size() > 8 && toStart > 0 && distance(start.centre, last.centre) < 1.3 * length) {
                const auto back = stepFrom(last, toStart);
                if (back && distance(back->centre, start.centre) <= mCorner.tolerance) {
                    points.push_back(start);
                    return Stop::Closed;
                }
            }
            const auto next = stepFrom(last, sense * length);
            length = next ? std::min(1.4 * length, mLongestStep) : length / 2;
            if (!next) continue;
            points.push_back(*next);
            if (isPast(*next, withinRim, mCorner.tolerance)) return Stop::Rim;
        }
        return Stop::Stuck;
    }

    /// Makes the points end exactly where the faces do. False when they stop short of that.
    bool cutBack(std::vector<Ball>& points) const {
        std::optional<Ball> outside;
        // The last point popped is the one nearest to the faces, and bounds the search for the end
        // from outside.
        for (; points.size() > 1 && isOff(points.back()); points.pop_back()) outside = points.back();
        if (!outside) return false;
        const Ball from = points.back();
        // Bisection along the heading of the last good point: `lo` is on the faces, `hi` past
        // them. Both are signed lengths, so for a backward march the interval runs downwards and
        // its length is negative, hence the `abs`.
        Interval lengths{0, dot(outside->centre - from.centre, from.heading())};
        Ball end = from;
        while (std::abs(lengths.length()) > 1e-5 * mCorner.tolerance + 1e-13 * mLongestStep) {
            const auto probe = stepFrom(from, lengths.mid());
            const bool past = !probe || isPast(*probe, withinTrim, 1e-5 * mCorner.tolerance);
            (past ? lengths.hi : lengths.lo) = lengths.mid();
            if (!past) end = *probe;
        }
        // An end within the tolerance of the last good point replaces it, as two points so close
        // would make a tiny span.
        if (std::abs(lengths.lo) > mCorner.tolerance)
            points.push_back(end);
        else
            points.back() = end;
        return true;
    }

    std::vector<Ball> traceFrom(const Ball& seed) const {
        std::vector<Ball> points{seed};
        if (march(points, 1) == Stop::Closed) return trimmedLoop(std::move(points));
        if (!cutBack(points)) return {};
        std::vector<Ball> behind{points.front()};
        march(behind, -1);
        if (!cutBack(behind)) return {};
        // The seed starts both marches. Dropping it here leaves the one at the end of the reversed
        // `behind`, so the points run one way without a duplicate.
        points.erase(points.begin());
        points.insert(points.begin(), behind.rbegin(), behind.rend());
        return points;
    }

    /// The surfaces may close where their faces do not: the loop then opens at its longest stretch off the faces.
    std::vector<Ball> trimmedLoop(std::vector<Ball> points) const {
        std::size_t cut = 0;
        double longest = 0, run = 0;
        // The loop starts at a seed, which lies on the faces, so no stretch off them runs across
        // its start. `cut` becomes the last point of the longest one.
        for (std::size_t i = 1; i < points.size(); ++i) {
            run = isOff(points[i]) ? run + distance(points[i - 1].centre, points[i].centre) : 0;
            if (run <= longest) continue;
            longest = run;
            cut = i;
        }
        if (cut == 0) return points;
        // With C and D off the faces, A B C D E A becomes D E A B C D. Both ends are then off, and
        // each is cut back in turn; the second reversal restores the direction.
        points.pop_back();
        std::rotate(points.begin(), points.begin() + cut, points.end());
        points.push_back(points.front());
        for (int end = 0; end < 2; ++end) {
            cutBack(points);
            std::reverse(points.begin(), points.end());
        }
        return points;
    }

    const Corner& mCorner;
    double mGap;
    double mLongestStep;
};

}  // namespace

std::optional<Crease> creaseOf(const Corner& corner, double gap) { return CreaseTracer(corner, gap).run(); }

}  // namespace defn
