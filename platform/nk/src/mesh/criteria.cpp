#include "criteria.h"

#include "topology/ruler.h"

namespace nk::mesh {
namespace {

/// The layout aims this far within each limit, because demand is only an estimate.
constexpr double kAim = 0.95;

/// The angle between two unit vectors, to within 1% up to a right angle, and 0 when either is zero.
double turn(const Vec3& a, const Vec3& b) {
    const double squared = squaredNorm(a - b) * squaredNorm(a) * squaredNorm(b);
    return std::sqrt(squared) * (1 + 0.052 * squared);
}

/// What a parabola's height at `point` must be multiplied by to give its height at the middle of the chord.
double toMiddle(const Vec3& offset, const Vec3& chord) {
    const double along = dot(offset, chord);
    const double share = along > 0 ? std::clamp(along / squaredNorm(chord), 0.15, 0.85) : 0.15;
    return 0.25 / (share * (1 - share));
}

/// Bounds the height of a cubic over its chord, from the height at the middle and the sum of the end slopes, which
/// is zero for a parabola and reveals an inflection.
double greatestHeight(double atMiddle, double slopeSum) {
    return std::sqrt(atMiddle * atMiddle + 0.008 * slopeSum * slopeSum);
}

}  // namespace

Criteria::Criteria(const MeshOptions& options, double size, double finest)
    : chord(options.chordTolerance > 0 ? std::max(options.chordTolerance, finest) : 1e-5 * size),
      angle(options.angleTolerance > 0 ? std::clamp(options.angleTolerance, 1e-3, kPi / 4) : kPi / 4),
      cosAngle(std::cos(angle)),
      maxLength(options.maxEdgeLength > 0 ? options.maxEdgeLength : kInfinity),
      grain(std::clamp(chord, 1e-4 * size, 1e-2 * size)),
      speck(2e-5 * size),
      minDivisions(std::max(options.minDivisions, 0)),
      maxSpanDivisions(options.maxSpanDivisions > 0 ? options.maxSpanDivisions
                       : options.adaptive           ? 1e7
                                                    : 1),
      adaptive(options.adaptive) {}

double Criteria::demand(const EdgePoint& from, const EdgePoint& to, double tolerance) const {
    const double length = distance(from.point, to.point);
    if (!(length > 0)) return 0;
    const Vec3 heading = (to.point - from.point) * (1 / length);
    const double bend = turn(from.tangent, heading) + turn(heading, to.tangent);
    const double forAngle = std::min(std::max(bend, turn(from.normal, to.normal)) / angle, length / speck);
    return std::max({std::sqrt(length * bend / (8 * tolerance)), forAngle, length / maxLength}) / kAim;
}

double Criteria::bounded(double demand, double share, double spans) const {
    const double most = spans * maxSpanDivisions;
    return std::max(adaptive ? std::min({demand, most, kMostDivisions}) : most, share * minDivisions);
}

bool Criteria::chordFails(const EdgePoint& from, const EdgePoint& middle, const EdgePoint& to, double tolerance) const {
    const Vec3 line = to.point - from.point;
    const Vec3 offset = middle.point - from.point;
    const double length = norm(line);
    if (length > maxLength || turnsTooFar(from.tangent, to.tangent, length)) return true;
    if (length <= tolerance) return distance(offset, 0.5 * line) > tolerance;
    const double sag = norm(cross(offset, line)) / length * toMiddle(offset, line);
    return greatestHeight(sag, norm(cross(from.tangent + to.tangent, line))) > tolerance;
}

Bulge::Bulge(const Sample& from, const Sample& middle, const Sample& to) {
    const Vec3 line = to.point - from.point;
    const Vec3 offset = middle.point - from.point;
    const double along = dot(offset, line);
    const Vec3 foot = along > 0 ? std::min(1.0, along / squaredNorm(line)) * line : Vec3{};
    aside = distance(offset, foot);
    atMiddle = dot(offset - foot, middle.normal) * toMiddle(offset, line);
    greatest = greatestHeight(atMiddle, dot(from.normal + to.normal, line));
}

std::vector<double> spread(std::span<const double> parameters, std::span<const double> demands, int atLeast) {
    // The trace of an even spacing decides where there is no demand at all.
    const double perParameter = 1e-7 / (parameters.back() - parameters.front());
    std::vector<double> totals;
    totals.reserve(demands.size() + 1);
    totals.push_back(0);
    for (std::size_t k = 0; k < demands.size(); ++k)
        totals.push_back(totals.back() + std::max(perParameter * (parameters[k + 1] - parameters[k]), demands[k]));
    const int pieces = std::max(atLeast, static_cast<int>(std::ceil(std::min(kMostDivisions, totals.back() - 1e-4))));
    std::vector<double> cuts;
    cuts.reserve(static_cast<std::size_t>(std::max(pieces, 0)) + 1);
    cuts.push_back(parameters.front());
    for (int k = 1; k < pieces; ++k)
        cuts.push_back(valueAmong(parameters, positionAmong(totals, totals.back() * k / pieces)));
    cuts.push_back(parameters.back());
    return cuts;
}

}  // namespace nk::mesh
