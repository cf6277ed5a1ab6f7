/*
 * Decides whether two edges run along each other, and where the ends of other edges fall on one.
 * `match` goes from cheap tests to dear ones: first the gaps between ends, then the direction from
 * two inner points, and last the sideways distance of sampled probes, taken both ways.
 * `junctionsOn` gathers nearby ends from the point index, projects them onto the host and keeps
 * those whose edge runs nearly parallel there.
 */
#include "edge_match.h"

namespace nk {
namespace {

/// How far `a` strays sideways from `b`; anything above `limit` once that is certain.
double strayOf(const EdgeImage& a, const EdgeImage& b, double limit) {
    constexpr std::size_t kSamples = 16;
    const std::vector<EdgePoint>& probes = a.probes();
    // Takes fewer than 16 inner probes and skips the ends, which `match` compares itself. With 34
    // probes the stride is 1 + 32 / 16 = 3, which gives probes 3, 6, ... 30.
    const std::size_t stride = 1 + (probes.size() - 2) / kSamples;
    double stray = 0;
    for (std::size_t k = stride; k + 1 < probes.size() && stray <= limit; k += stride) {
        const EdgePoint foot = b.closest(probes[k].point, limit);
        const Vec3 offset = probes[k].point - foot.point;
        // An offset along the tangent is forgiven up to `kSlack` limits, as when `a` runs on past
        // the end of `b`. With a limit of 1, a point 5 straight ahead still strays by 2.
        const double ahead = std::clamp(dot(offset, foot.tangent), -kSlack * limit, kSlack * limit);
        stray = std::max(stray, distance(offset, ahead * foot.tangent));
    }
    return stray;
}

/// The numbers, ascending, of the points that may lie within `reach` of the edge.
std::vector<int> pointsAlong(const EdgeImage& image, const PointIndex& points, double reach) {
    std::vector<int> numbers;
    for (std::size_t k = 1; k < image.probes().size(); ++k) {
        Box box;
        box.add(image.probes()[k - 1].point);
        box.add(image.probes()[k].point);
        // The margin grows with the chord because the curve may bulge away from it.
        points.forEachIn(box, reach + 0.25 * box.diagonal(), [&](int number) { numbers.push_back(number); });
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

}  // namespace

std::optional<Match> match(const EdgeImage& a, const EdgeImage& b, const Reach& reach) {
    const double atEnds = std::min(reach.atEnds, reach.share * std::max(a.length(), b.length()));
    const double sideways = std::min(reach.sideways, atEnds);
    const double along = std::max(distance(a.start().point, b.start().point), distance(a.end().point, b.end().point));
    const double against = std::max(distance(a.start().point, b.end().point), distance(a.end().point, b.start().point));
    if (std::min(along, against) > atEnds) return std::nullopt;

    // The ends of a closed edge say nothing of its direction; the order of two inner points does.
    const EdgePoint early = a.at(a.parameterAt(0.25 * a.length()));
    const EdgePoint late = a.at(a.parameterAt(0.75 * a.length()));
    const EdgePoint foot = b.closest(early.point, 0.1 * sideways);
    // The feet should lie about half the length of `a` apart, and the sign tells the direction. If
    // `a` is 8 long and the feet are at 6 and 2 along `b`, the advance is -4: the edges run
    // opposite ways, and 4 exceeds the required 2.
    const double advance = b.lengthAt(b.closest(late.point, 0.1 * sideways).t) - b.lengthAt(foot.t);
    const double endGap = advance > 0 ? along : against;
    if (endGap > atEnds || std::abs(advance) <= 0.25 * a.length()) return std::nullopt;

    double stray = strayOf(a, b, sideways);
    // Both ways are needed, since `a` may stay close to `b` while part of `b` strays from `a`.
    if (stray <= sideways) stray = std::max(stray, strayOf(b, a, sideways));
    if (stray > sideways) return std::nullopt;
    return Match{std::max(stray, endGap), advance > 0, early.uv, foot.uv};
}

std::vector<double> junctionsOn(const EdgeImage& host, std::span<const EdgeImage* const> guests, const PointIndex& ends,
                                double reach, double tolerance) {
    constexpr double kAlongside = 0.9;
    std::vector<double> junctions;
    std::vector<Vec3> vertices{host.start().point, host.end().point};
    for (const int number : pointsAlong(host, ends, reach)) {
        const EdgeImage& guest = *guests[number / 2];
        const EdgePoint& end = number % 2 ? guest.end() : guest.start();
        // Points within the tolerance are one vertex, unless the guest is too short for that.
        const double clearance = std::min(tolerance, 0.6 * guest.length());
        const auto isVertex = [&](const Vec3& point) {
            return std::any_of(vertices.begin(), vertices.end(),
                               [&](const Vec3& v) { return distance(v, point) <= clearance; });
        };
        if (isVertex(end.point)) continue;
        const EdgePoint foot = host.closest(end.point, 1e-6 * reach);
        if (distance(foot.point, end.point) > std::min(reach, 0.3 * guest.length()) || isVertex(foot.point)) continue;
        if (std::abs(dot(guest.atTowards(end.t, guest.domain().mid()).tangent, foot.tangent)) < kAlongside) continue;
        junctions.push_back(foot.t);
        // Later ends that come within their clearance of this foot are dropped, so guests that
        // meet here give one junction.
        vertices.push_back(foot.point);
    }
    std::sort(junctions.begin(), junctions.end());
    return junctions;
}

}  // namespace nk
