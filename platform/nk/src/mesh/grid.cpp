/*
 * Chooses a face grid's parameter lines, the tolerance its edges should keep to, and the
 * proportions in which its region is drawn. The constructor evaluates the surface at a lattice of
 * probes and gives each step between neighbouring probes a demand, the possibly fractional number
 * of divisions it asks for. The later steps adjust these two profiles in place, so their order
 * matters: lengths come from the first measurement, the sharing of the tolerance and the twist
 * build on measured demands, and the bounds follow. What remains is spread into lines, one stretch
 * between creases at a time.
 */
#include "grid.h"

#include <numeric>
#include <optional>

#include "topology/chart_lines.h"
#include "topology/ruler.h"

namespace nk::mesh {
namespace {

constexpr double kMostNodes = 1e6;
constexpr Direction kDirections[] = {Direction::U, Direction::V};

/// What one direction of the surface asks for, between each two of its probes.
struct Profile {
    std::vector<double> probes;
    std::vector<double> demands;
    double length = 0;   ///< Of the longest parameter line.
    double opening = 0;  ///< Between the ends of that line.

    double total() const { return std::accumulate(demands.begin(), demands.end(), 0.0); }
    void scale(double factor) {
        for (double& demand : demands) demand *= factor;
    }
    // Spreads the shortfall evenly over the parameter range and never lowers a demand: with probes
    // 0, 1, 3 and a total of 2, raising to 5 adds 1 and 2.
    void raiseTo(double wanted) {
        const double perParameter = std::max(0.0, wanted - total()) / (probes.back() - probes.front());
        for (std::size_t k = 0; k < demands.size(); ++k) demands[k] += perParameter * (probes[k + 1] - probes[k]);
    }
};

class Survey {
public:
    Survey(const Chart& chart, const Rect& region, const Criteria& criteria) : mChart(chart), mCriteria(criteria) {
        for (const Direction direction : kDirections) {
            Profile& profile = (*this)[direction];
            profile.probes = probesOver(direction, region[direction]);
            profile.demands.resize(profile.probes.size() - 1);
        }
        std::optional<ChartLines> lines;
        if (ChartLines::pays(mU.probes.size() * mV.probes.size(), mU.probes.size() + mV.probes.size()))
            lines.emplace(chart, mU.probes, mV.probes);
        // Nodes are stored row by row with u running fastest, so node (i, j) lies at j *
        // mU.probes.size() + i. The strides passed to measure() and the steps of twist() depend on
        // this order.
        for (const double v : mV.probes) {
            for (const double u : mU.probes) {
                const SurfacePoint at = lines ? lines->evaluate({u, v}) : chart.evaluate({u, v});
                mNodes.push_back({at.point, {normalized(at.du), normalized(at.dv)}, chart.normal({u, v}, at)});
            }
        }
    }

    /// Raises the demands to those of this sag.
    void measure(double tolerance) {
        measure(Direction::U, 1, mU.probes.size(), tolerance);
        measure(Direction::V, mU.probes.size(), 1, tolerance);
    }

    /// The usual length of a cell's shorter side.
    double cellWidth() const {
        return std::min(mU.length / std::max(1.0, mU.total()), mV.length / std::max(1.0, mV.total()));
    }

    /// The share of the tolerance that is left to a rod: a long face that reaches halfway round or more. A tolerance
    /// chosen for its length would eat into its cross-section.
    double rodShare() const {
        const auto [around, along] = std::minmax(mU, mV, [](auto& a, auto& b) { return a.length < b.length; });
        // The ends of a half circle are 0.64 of its length apart, so it counts; those of a quarter
        // are 0.90 apart and do not. Lengths of 1 around and 16 along give a share of 0.25.
        return around.opening < 0.7 * around.length ? std::clamp(4 * around.length / along.length, 0.125, 1.0) : 1;
    }

    Profile& operator[](Direction direction) { return direction == Direction::U ? mU : mV; }

    /// A cell's diagonal sags as much as both its sides together, so the two directions share the tolerance.
    void shareTolerance() {
        const bool uIsSparser = mU.total() < mV.total();
        Profile& sparse = uIsSparser ? mU : mV;
        // Sag grows with the square of a cell's length, so a demand d cut into n cells uses (d /
        // n)^2 of the tolerance, and the rest goes to the denser direction. A sparse demand of 0.5
        // becomes 0.71, takes one cell and uses 0.25, so the other is scaled by 1 / sqrt(0.75),
        // about 1.15. The factor sqrt(2) in the rounding keeps `used` to 1 / sqrt(2) at most,
        // which keeps that root away from zero.
        const double used = sparse.total() / std::max(1.0, std::ceil(std::sqrt(2.0) * sparse.total()));
        sparse.scale(std::sqrt(2.0));
        (uIsSparser ? mV : mU).scale(1 / std::sqrt(1 - used * used));
    }

    /// A twisted cell's diagonal sags even when its sides are straight.
    void allowForTwist() {
        const double cells = std::min(kMostNodes, twist() / (0.8 * mCriteria.chord));
        const double nowU = std::max(1.0, mU.total());
        const double nowV = std::max(1.0, mV.total());
        if (!(cells > nowU * nowV)) return;
        // Makes the cells about square in space without lowering either direction. With 100 cells,
        // lengths 4 and 1, and 2 divisions each so far, U gets 20 and V gets 5.
        const double wantedU = std::clamp(std::sqrt(cells * mU.length / mV.length), nowU, std::max(nowU, cells / nowV));
        mU.raiseTo(wantedU);
        mV.raiseTo(cells / wantedU);
    }

    void keepWithinBounds(Direction direction) {
        Profile& profile = (*this)[direction];
        const std::vector<double>& breakpoints = mChart.breakpoints(direction);
        for (std::size_t k = 0; k < profile.demands.size(); ++k) {
            const Interval step{profile.probes[k], profile.probes[k + 1]};
            profile.demands[k] =
                mCriteria.bounded(profile.demands[k], step.length() / (breakpoints.back() - breakpoints.front()),
                                  positionAmong(breakpoints, step.hi) - positionAmong(breakpoints, step.lo));
        }
    }

private:
    struct Node {
        Vec3 point;
        std::array<Vec3, 2> tangents;
        Vec3 normal;
    };

    std::vector<double> probesOver(Direction direction, Interval range) const {
        const std::vector<double>& own = mChart.probes(direction);
        if (mChart.surface().form(direction) != NK_PERIODIC) return marksWithin(own, range);
        const double period = own.back() - own.front();
        std::vector<double> repeated;
        // The probes are repeated one period to either side, so that a region reaching across the
        // seam still finds some. Each copy leaves out its first probe, which coincides with the
        // last one of the copy before.
        for (const double shift : {-period, 0.0, period})
            for (std::size_t k = 1; k < own.size(); ++k) repeated.push_back(own[k] + shift);
        return marksWithin(repeated, range);
    }

    void measure(Direction direction, std::size_t stride, std::size_t lineStride, double tolerance) {
        Profile& profile = (*this)[direction];
        const std::vector<double>& creases = mChart.creases(direction);
        const std::vector<double>& lines = (*this)[other(direction)].probes;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const auto probeAt = [&](std::size_t k, std::size_t towards) {
                Node node = mNodes[line * lineStride + k * stride];
                // On a crease the tangent and normal depend on the side, so they are taken just
                // inside the step being measured, a millionth of the way to its other end. The
                // point itself is kept, so neighbouring steps still meet.
                if (std::binary_search(creases.begin(), creases.end(), profile.probes[k])) {
                    Vec2 uv{lines[line], lines[line]};
                    uv[direction] = Interval{profile.probes[k], profile.probes[towards]}.at(1e-6);
                    const SurfacePoint at = mChart.evaluate(uv);
                    node = {node.point, {normalized(at.du), normalized(at.dv)}, mChart.normal(uv, at)};
                }
                return EdgePoint{0, {}, node.point, node.tangents[static_cast<int>(direction)], 0, node.normal};
            };
            double length = 0;
            for (std::size_t k = 0; k < profile.demands.size(); ++k) {
                const EdgePoint from = probeAt(k, k + 1);
                const EdgePoint to = probeAt(k + 1, k);
                profile.demands[k] = std::max(profile.demands[k], mCriteria.demand(from, to, tolerance));
                length += distance(from.point, to.point);
            }
            if (length <= profile.length) continue;
            profile.length = length;
            profile.opening = distance(mNodes[line * lineStride].point,
                                       mNodes[line * lineStride + profile.demands.size() * stride].point);
        }
    }

    /// The sag of the region's diagonal that is due to twist alone; n cells have an n-th of it each.
    double twist() const {
        const std::size_t row = mU.probes.size();
        double sum = 0;
        for (std::size_t start = 0; start + row < mNodes.size(); start += row) {
            for (std::size_t k = start; k + 1 < start + row; ++k) {
                const Vec3 rising = mNodes[k + row + 1].point - mNodes[k].point;
                const Vec3 falling = mNodes[k + row].point - mNodes[k + 1].point;
                // Half the distance between the two diagonals, which is zero for a flat cell. A
                // unit square with one corner lifted by 0.04 gives about 0.01.
                sum += 0.5 * std::abs(dot(mNodes[k + 1].point - mNodes[k].point, normalized(cross(rising, falling))));
            }
        }
        return sum;
    }

    const Chart& mChart;
    const Criteria& mCriteria;
    Profile mU, mV;
    std::vector<Node> mNodes;
};

// Spreads each stretch between creases by itself, so that a crease ends one and begins the next
// and thus gets a line of its own. The first cut of a stretch is the last line of the one before,
// so it is skipped.
std::vector<double> linesOf(const Profile& profile, const std::vector<double>& creases) {
    std::vector<double> lines{profile.probes.front()};
    std::size_t begin = 0;
    for (std::size_t end = 1; end < profile.probes.size(); ++end) {
        const bool isLast = end + 1 == profile.probes.size();
        if (!isLast && !std::binary_search(creases.begin(), creases.end(), profile.probes[end])) continue;
        const std::vector<double> cuts = spread(std::span(profile.probes).subspan(begin, end - begin + 1),
                                                std::span(profile.demands).subspan(begin, end - begin));
        lines.insert(lines.end(), cuts.begin() + 1, cuts.end());
        begin = end;
    }
    return lines;
}

}  // namespace

Grid::Grid(const Chart& chart, const Rect& region, const Criteria& criteria) {
    Survey survey(chart, region, criteria);
    survey.measure(criteria.chord);
    // The rod share is at least 1/8, so the lower bound stays below the upper. With a chord of 1
    // and a cell width of 2 the result is 0.4, unless the rod share is lower.
    tolerance = std::clamp(0.2 * survey.cellWidth(), criteria.chord / 32, survey.rodShare() * criteria.chord);
    if (tolerance < criteria.chord) survey.measure(tolerance);
    survey.shareTolerance();
    survey.allowForTwist();
    for (const Direction direction : kDirections) survey.keepWithinBounds(direction);

    // Taken before either profile is scaled, so that both shrink by the same factor: 4000 by 1000
    // exceeds the limit fourfold, and each is halved to give 2000 by 500.
    const Vec2 counts{survey[Direction::U].total(), survey[Direction::V].total()};
    isCapped = counts.x * counts.y > kMostNodes || std::max(counts.x, counts.y) > kMostDivisions;
    const double longest = std::max(survey[Direction::U].length, survey[Direction::V].length);
    for (const Direction direction : kDirections) {
        Profile& profile = survey[direction];
        if (counts.x * counts.y > kMostNodes) profile.scale(std::sqrt(kMostNodes / (counts.x * counts.y)));
        (direction == Direction::U ? u : v) = linesOf(profile, chart.creases(direction));
        const double creases = static_cast<double>(marksWithin(chart.creases(direction), region[direction]).size() - 2);
        // The last term keeps a direction without demand from vanishing. Where neither has demands
        // or creases, lengths of 10 and 5 give 0.25 and 0.125, which are their true proportions.
        aspect[direction] = profile.total() + creases + 0.25 * (longest > 0 ? profile.length / longest : 1);
    }
    // The lattice must keep enough digits for the short direction.
    aspect = {std::max(aspect.x, 1e-3 * aspect.y), std::max(aspect.y, 1e-3 * aspect.x)};
}

}  // namespace nk::mesh
