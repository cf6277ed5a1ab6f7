/*
 * Joins loose curves end to end into chains and makes chains and their sections comparable.
 * chainsOf has sequencesOf order and turn the pieces by their end points, then joins them on a
 * common parameter and records where they meet. orientLike turns a chain to match its predecessor
 * and, for two loops, also moves its start. A Section reads a stretch of a chain by fractions from
 * 0 to 1. The helpers at the end clean, cut and split at such fractions or parameters.
 */
#include "tools/Chain.h"

#include <nk/closest.h>
#include <nk/reshape.h>
#include <nk/tolerances.h>

namespace skZRT {

using nk::Vec3;

namespace {

/// A tangent that turns by more than this many radians at once makes a corner.
constexpr double kCornerAngle = 1e-3;

/// The middle, mean radius and sense of a closed chain.
struct Loop {
    explicit Loop(const Chain& chain) {
        const std::vector<Vec3> points = chain.outline();
        const double share = 1.0 / static_cast<double>(points.size());
        for (const Vec3& point : points) centre += share * point;
        // Needs the finished centre. The cross products add up to a vector along the loop's axis
        // whose sign tells the winding, even if the loop is not quite flat.
        for (std::size_t i = 0; i < points.size(); ++i) {
            radius += share * distance(points[i], centre);
            normal += cross(points[i] - centre, points[(i + 1) % points.size()] - centre);
        }
        normal = normalized(normal);
    }

    Vec3 centre, normal;
    double radius = 0;
};

// Matches the winding first, then carries the previous start over to this loop and starts at the
// nearest corner or point.
void orientClosedLike(Chain& chain, const Chain& previous) {
    const Loop from(previous);
    // A unit vector, except that it fades to zero when the centres nearly coincide and their
    // direction means nothing.
    Loop to(chain);
    // Sections round a bend may face opposite ways; then it counts that they wind alike about the way between them.
    const Vec3 way = (to.centre - from.centre) / std::max(distance(to.centre, from.centre), 0.01 * from.radius);
    // Round a bend of 120 degrees the normals give -0.5, but each makes 60 degrees with the way,
    // which adds 4 * 0.5 * 0.5 = 1. The sum of 0.5 keeps the sense that the normals alone would
    // have reversed.
    if (dot(from.normal, to.normal) + 4 * dot(from.normal, way) * dot(to.normal, way) < 0) {
        chain.reverse();
        to.normal = -to.normal;
    }
    Vec3 spoke = previous.curve.startPoint() - from.centre;
    // Turns the spoke by the smallest rotation that takes one normal to the other: from (0, 0, 1)
    // to (1, 0, 0), a spoke (1, 0, 0) becomes (0, 0, -1). Opposite normals fix no such rotation
    // and would divide by zero, so the spoke then stays.
    if (const double closeness = 1 + dot(from.normal, to.normal); closeness > 1e-6)
        spoke -= dot(spoke, to.normal) / closeness * (from.normal + to.normal);
    const Vec3 start = to.centre + to.radius / from.radius * spoke;

    std::vector<double> corners = chain.corners();
    // Corners can be paired only if both loops have equally many; otherwise the nearest point
    // serves, and a start within a hundredth of the radius is left alone.
    if (corners.empty() || corners.size() != previous.corners().size()) {
        const nk::CurveFoot foot = nk::closestPoint(chain.curve, start);
        if (distance(foot.point, chain.curve.startPoint()) > 0.01 * to.radius) chain.startAt(foot.t);
        return;
    }
    // The present start competes as well; if it wins, startAt returns without a change.
    corners.push_back(chain.curve.domain().lo);
    chain.startAt(*std::min_element(corners.begin(), corners.end(), [&](double a, double b) {
        return distance(chain.curve.point(a), start) < distance(chain.curve.point(b), start);
    }));
}

}  // namespace

// Puts each piece into exactly one sequence, growing it greedily by the nearest free end within
// `gap`. The first piece of a sequence is never reversed, so it sets the direction for the rest.
std::vector<std::vector<Link>> sequencesOf(std::span<const std::pair<Vec3, Vec3>> ends, double gap) {
    std::vector<bool> used(ends.size());
    const auto endOf = [&](Link link, bool last) {
        // A reversed piece ends where it was first given to start.
        return link.reversed == last ? ends[link.piece].first : ends[link.piece].second;
    };
    const auto takeNext = [&](const Vec3& tip, bool forwards) {
        std::optional<Link> best;
        double least = gap;
        for (std::size_t piece = 0; piece < ends.size(); ++piece) {
            for (const Link link : {Link{piece, false}, Link{piece, true}}) {
                const double apart = distance(endOf(link, !forwards), tip);
                // The first candidate may lie exactly `gap` away; later ones must be strictly
                // nearer, so ties go to the lower index and the unreversed link.
                if (used[piece] || (best ? apart >= least : !(apart <= least))) continue;
                best = link;
                least = apart;
            }
        }
        if (best) used[best->piece] = true;
        return best;
    };
    std::vector<std::vector<Link>> sequences;
    for (std::size_t piece = 0; piece < ends.size(); ++piece) {
        if (used[piece]) continue;
        used[piece] = true;
        // Grows forwards until nothing fits, then backwards from the first link. A ring is used up
        // by the forward pass.
        std::vector<Link>& links = sequences.emplace_back(1, Link{piece, false});
        while (const auto next = takeNext(endOf(links.back(), true), true)) links.push_back(*next);
        while (const auto next = takeNext(endOf(links.front(), false), false)) links.insert(links.begin(), *next);
    }
    return sequences;
}

bool Chain::closed(double gap) const {
    // The size test keeps a curve no larger than the gap from passing as a loop.
    return distance(curve.startPoint(), curve.endPoint()) <= gap && curve.box().diagonal() > 2 * gap;
}

std::vector<double> Chain::corners() const {
    std::vector<double> kinks = curve.basis.kinks();
    // A kink of the basis only allows a corner; the tangents on both sides decide whether there is
    // one.
    std::erase_if(kinks, [&](double t) {
        return angleBetween(curve.tangent(t, nk::Limit::FromLeft), curve.tangent(t)) <= kCornerAngle;
    });
    return kinks;
}

std::vector<Vec3> Chain::outline() const {
    constexpr int kPoints = 48;
    const nk::ArcLength arc(curve);
    std::vector<Vec3> points;
    // Equal steps of arc length, whatever the parametrisation. The end point is left out, so a
    // loop does not count its seam twice: a length of 96 gives points at 0, 2 and so on to 94.
    for (int i = 0; i < kPoints; ++i) points.push_back(curve.point(arc.parameterAt(arc.total() * i / kPoints)));
    return points;
}

void Chain::reverse() {
    curve = nk::reversed(curve);
    // Mirroring turns the order round: in a domain of 0 to 10, joints 3 and 4 become 7 and 6, and
    // the next line restores 6, 7.
    for (double& joint : joints) joint = curve.domain().mirror(joint);
    std::reverse(joints.begin(), joints.end());
}

// Meant for closed chains, as the old end is joined to the old start.
void Chain::startAt(double t) {
    const nk::Interval domain = curve.domain();
    // Snapping avoids a sliver beside a knot and lets a joint at t be matched exactly below.
    t = curve.basis.snap(t, 1e-4 * domain.length());
    if (t <= domain.lo || t >= domain.hi) return;
    curve = nk::joined(nk::restricted(curve, {t, domain.hi}), nk::restricted(curve, {domain.lo, t}));
    // The old seam becomes a joint, while a chain of one piece stays without any. In a domain of 0
    // to 10 with joints 4 and 7, starting at 5 gives 7, 10 and 14.
    if (!joints.empty()) joints.push_back(domain.hi);
    std::erase(joints, t);
    for (double& joint : joints) joint += joint < t ? domain.length() : 0;
    std::sort(joints.begin(), joints.end());
}

std::vector<Chain> chainsOf(const std::vector<nk::Spline>& curves, double gap) {
    std::vector<std::pair<Vec3, Vec3>> ends;
    for (const nk::Spline& curve : curves) ends.emplace_back(curve.startPoint(), curve.endPoint());
    std::vector<Chain> chains;
    for (const std::vector<Link>& links : sequencesOf(ends, gap)) {
        Chain& chain = chains.emplace_back(Chain{curves[links.front().piece], {}});
        if (links.size() == 1) continue;
        // Over their lengths, the pieces have about one speed.
        std::vector<nk::Spline> pieces;
        for (const Link link : links) {
            nk::Spline piece = link.reversed ? nk::reversed(curves[link.piece]) : curves[link.piece];
            const double length = nk::ArcLength(piece).total();
            // A piece without length would get an empty domain. If all are dropped, the chain
            // keeps the curve it was created with.
            if (!(length > NK_tol_dist)) continue;
            // Each domain is as long as its piece: lengths 3, 5 and 2 give 0 to 3, 3 to 8 and 8 to
            // 10, with joints at 3 and 8.
            const double start = pieces.empty() ? 0 : chain.joints.emplace_back(pieces.back().domain().hi);
            piece.basis.setDomain({start, start + length});
            pieces.push_back(std::move(piece));
        }
        if (!pieces.empty()) chain.curve = nk::joined(pieces);
    }
    return chains;
}

// Gives nothing for no curves at all, for curves that fall into several chains, or for an invalid
// one.
std::optional<Chain> chainOf(const std::vector<nk::Spline>& curves, double gap) {
    std::vector<Chain> chains = chainsOf(curves, gap);
    if (chains.size() != 1 || !chains.front().curve.valid()) return {};
    return std::move(chains.front());
}

void orientLike(Chain& chain, const Chain& previous, double gap) {
    if (chain.closed(gap) && previous.closed(gap)) return orientClosedLike(chain, previous);
    const nk::Spline &a = previous.curve, &b = chain.curve;
    const double straight = distance(a.startPoint(), b.startPoint()) + distance(a.endPoint(), b.endPoint());
    const double crossed = distance(a.startPoint(), b.endPoint()) + distance(a.endPoint(), b.startPoint());
    // Reverses only for a clear gain, so that a tie within the tolerance keeps the given
    // direction.
    if (crossed < straight - NK_tol_dist) chain.reverse();
}

// A range with lo above hi runs backwards along the chain. The joints and corners come last
// because fractionsOf reads the members set before them.
Section::Section(Chain chain, nk::Interval range, bool native)
    : mArc(chain.curve),
      mRange(range),
      mParameters{mArc.parameterAt(range.lo * mArc.total()), mArc.parameterAt(range.hi * mArc.total())},
      mNative(native),
      mJoints(fractionsOf(chain.joints)),
      mCorners(fractionsOf(chain.corners())) {}

double Section::parameterAt(double fraction) const {
    // Native sections divide the curve's own parameter evenly, others its length: halfway through
    // 0.2 to 0.7 of a length of 100 is the point at length 45.
    return mNative ? mParameters.at(fraction) : mArc.parameterAt(mRange.at(fraction) * mArc.total());
}

std::vector<double> Section::fractionsOf(const std::vector<double>& parameters) const {
    std::vector<double> fractions;
    for (const double t : parameters)
        fractions.push_back(mNative ? mParameters.fractionOf(t) : mRange.fractionOf(mArc.lengthAt(t) / mArc.total()));
    // Joints outside the range fall outside 0 to 1 and are dropped here; those of a backward range
    // are sorted again.
    return innerFractions(std::move(fractions));
}

Vec3 Section::tangent(double fraction) const {
    // Looks into the section from either end: from the left at fraction 1 of a forward range, and
    // at fraction 0 of a backward one.
    const nk::Limit limit = (fraction == 1) == (mRange.length() > 0) ? nk::Limit::FromLeft : nk::Limit::FromRight;
    return std::copysign(1.0, mRange.length()) * mArc.spline().tangent(parameterAt(fraction), limit);
}

bool Section::periodic() const {
    return distance(point(0), point(1)) <= NK_tol_dist && angleBetween(tangent(0), tangent(1)) <= kCornerAngle;
}

nk::Spline Section::spline() const {
    // The parameters of a backward range descend, but cutting needs them ascending; the direction
    // is restored by reversing afterwards.
    const nk::Interval range{std::min(mParameters.lo, mParameters.hi), std::max(mParameters.lo, mParameters.hi)};
    if (!(length() > NK_tol_dist)) return {};
    nk::Spline part = range == mArc.spline().domain() ? mArc.spline() : nk::restricted(mArc.spline(), range);
    if (mRange.length() < 0) part = nk::reversed(part);
    part.basis.setDomain({0, 1});
    return part;
}

std::vector<double> innerFractions(std::vector<double> fractions) {
    constexpr double kSame = 1e-7;
    // Written as a negation so that NaN is dropped too, before it can upset the sort.
    std::erase_if(fractions, [](double fraction) { return !(fraction > kSame && fraction < 1 - kSame); });
    std::sort(fractions.begin(), fractions.end());
    fractions.erase(std::unique(fractions.begin(), fractions.end(), [](double a, double b) { return b - a <= kSame; }),
                    fractions.end());
    return fractions;
}

// The cuts must ascend and lie inside `whole`. Cutting 0 to 1 at 0.3 and 0.6 gives three ranges
// that share their ends exactly; no cuts give back the whole.
std::vector<nk::Interval> cutAt(nk::Interval whole, std::span<const double> cuts) {
    std::vector<nk::Interval> ranges{whole};
    for (const double cut : cuts) {
        ranges.back().hi = cut;
        ranges.push_back({cut, whole.hi});
    }
    return ranges;
}

std::vector<nk::Surface> splitAt(const nk::Surface& surface, nk::Direction direction, std::span<const double> cuts) {
    if (cuts.empty()) return {surface};
    const nk::Basis& basis = surface.basis(direction);
    std::vector<nk::Surface> parts;
    // Neighbours snap their common cut to the same value, so the parts leave no gap between them.
    for (const nk::Interval range : cutAt(basis.domain(), cuts))
        parts.push_back(nk::restricted(surface, direction, {basis.snap(range.lo, 1e-8), basis.snap(range.hi, 1e-8)}));
    return parts;
}

}  // namespace skZRT
