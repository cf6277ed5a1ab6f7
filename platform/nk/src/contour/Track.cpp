#include "contour/Track.h"

#include <nk/tolerances.h>

namespace nk::contour {

class Track::Tracer {
public:
    struct Node {
        Vec2 uv;
        SurfacePoint at;
        /// The change of `uv` for each unit of length on the surface; zero where the arc has no direction.
        Vec2 velocity;

        Vec3 image(Vec2 step) const { return step.x * at.du + step.y * at.dv; }
    };

    Node nodeAt(double value) const {
        const Vec2 uv = arc.pointAt(value);
        Node node{uv, surface.evaluateSpan(spanU, spanV, uv, 1), {}};
        const Vec2 direction = directionAt(node);
        if (const double speed = norm(node.image(direction)); speed > 0) node.velocity = direction / speed;
        return node;
    }

    /// Across the gradient of the height over the plane, with greater heights on the left: on the arc that is the
    /// gradient of the arc's polynomial, the height times the surface's positive weight. Where the plane is nearly
    /// tangent, as beside a contact line that the polynomial has had divided out, the height tells the direction
    /// poorly and the polynomial itself is asked.
    Vec2 directionAt(const Node& node) const {
        constexpr double kLeastSine = 1e-3;
        const Vec3 across = cross(node.at.du, node.at.dv);
        const double area = norm(across);
        if (area > 0 && norm(cross(normal, across)) > kLeastSine * area)
            return {dot(normal, node.at.dv), -dot(normal, node.at.du)};
        return arc.directionAt(node.uv);
    }

    /// Adds Hermite pieces from `a` to `b`, halving until the middle of each agrees with the arc.
    void trace(const Node& a, const Node& b, int depth) const {
        const double turn = angleBetween(a.image(a.velocity), b.image(b.velocity));
        const double length = distance(a.at.point, b.at.point) * (1 + turn * turn / 24);
        const Vec2 chord = b.uv - a.uv;
        const Vec2 leaving = a.velocity == Vec2{} ? chord : length * a.velocity;
        const Vec2 arriving = b.velocity == Vec2{} ? chord : length * b.velocity;
        const Vec2 halfway = lerp(a.uv, b.uv, 0.5) + (leaving - arriving) / 8;
        const Vec2 slopeHalfway = 1.5 * chord - (leaving + arriving) / 4;

        const Interval values{a.uv[arc.along], b.uv[arc.along]};
        const double fraction = values.lo == values.hi ? 0.5 : values.fractionOf(halfway[arc.along]);
        const Node middle = nodeAt(values.at(std::clamp(fraction, 0.125, 0.875)));
        // The slope shows the errors that cancel in the middle.
        const double error =
            norm(middle.image(halfway - middle.uv)) + norm(middle.image(slopeHalfway - length * middle.velocity)) / 4;
        const double detour = distance(a.at.point, middle.at.point) + distance(middle.at.point, b.at.point);
        if (detour <= tolerance || depth == kMaxDepth || !std::isfinite(error)) {
            addPiece(a.uv + chord / 3, b.uv - chord / 3, b.uv, detour);
        } else if (error <= tolerance && detour <= 2 * length) {
            addPiece(a.uv + leaving / 3, b.uv - arriving / 3, b.uv, length);
        } else {
            trace(a, middle, depth + 1);
            trace(middle, b, depth + 1);
        }
    }

    void addPiece(Vec2 second, Vec2 third, Vec2 last, double length) const {
        for (const Vec2 point : {second, third, last}) track.mPoints.push_back({point.x, point.y, 0});
        track.mBreakpoints.push_back(track.length() + std::max({length, 1e-3 * tolerance, 10 * NK_tol_knot}));
    }

    static constexpr int kMaxDepth = 60;

    Track& track;
    const Arc& arc;
    const Surface& surface;
    Vec3 normal;
    int spanU, spanV;
    double tolerance;
};

Track::Track(const Arc& arc, const Surface& surface, const Vec3& normal, int spanU, int spanV, double tolerance) {
    const Tracer tracer{*this, arc, surface, normal, spanU, spanV, tolerance};
    const Tracer::Node first = tracer.nodeAt(arc.start);
    mPoints.push_back({first.uv.x, first.uv.y, 0});
    tracer.trace(first, tracer.nodeAt(arc.end), 0);
}

void Track::append(const Track& next) {
    mPoints.insert(mPoints.end(), next.mPoints.begin() + 1, next.mPoints.end());
    const double offset = length();
    for (std::size_t i = 1; i < next.mBreakpoints.size(); ++i) mBreakpoints.push_back(offset + next.mBreakpoints[i]);
}

Spline Track::spline() const { return Spline(Basis::clamped(3, mBreakpoints, 3), mPoints, {}, 2); }

std::vector<Track> linked(std::vector<Track> tracks, const Rect& domain) {
    const Vec2 reach = kSameParameter * Vec2{domain.u.length(), domain.v.length()};
    const auto within = [](Vec2 gap, Vec2 limit) { return std::abs(gap.x) <= limit.x && std::abs(gap.y) <= limit.y; };
    std::erase_if(tracks, [&](const Track& track) { return within(track.end() - track.start(), reach / 2); });
    std::sort(tracks.begin(), tracks.end(), [](const Track& a, const Track& b) { return a.start().x < b.start().x; });

    const int count = static_cast<int>(tracks.size());
    std::vector<int> next(count, -1);
    std::vector<bool> follows(count);
    for (int i = 0; i < count; ++i) {
        const Vec2 end = tracks[i].end();
        auto other = std::partition_point(tracks.begin(), tracks.end(),
                                          [&](const Track& t) { return t.start().x < end.x - reach.x; });
        int candidates = 0;
        int found = -1;
        for (; other != tracks.end() && other->start().x <= end.x + reach.x; ++other)
            if (within(other->start() - end, reach) && &*other != &tracks[i]) {
                ++candidates;
                found = static_cast<int>(other - tracks.begin());
            }
        if (candidates == 1 && !follows[found]) {
            next[i] = found;
            follows[found] = true;
        }
    }

    std::vector<Track> chains;
    std::vector<bool> taken(count);
    for (const bool inLoop : {false, true})
        for (int first = 0; first < count; ++first) {
            if (taken[first] || follows[first] != inLoop) continue;
            chains.push_back(std::move(tracks[first]));
            for (int i = next[first]; i >= 0 && i != first; i = next[i]) {
                chains.back().append(tracks[i]);
                taken[i] = true;
            }
        }
    return chains;
}

}  // namespace nk::contour
