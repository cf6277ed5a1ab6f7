/*
 * Turns traced nodes into cubic splines and joins these into whole branches. A link fits one cubic
 * in space and one in each parameter plane, all over the same length, and a strand merges its
 * links into three splines with common knots. Marching and seeding can ask the collection whether
 * a strand passes a point. At the end strands are chained end to end, and their domains are
 * shifted so that the three curves of a branch keep running in step.
 */
#include "intersect/surfaces/Strand.h"

#include <nk/closest.h>
#include <nk/reshape.h>
#include <nk/tangent_plane.h>

#include <list>

namespace nk::ssi {
namespace {

using Chain = std::vector<std::array<Spline, 3>>;

Vec3 cubicAt(const std::array<Vec3, 4>& p, double t) {
    const double s = 1 - t;
    // The Bezier form written as offsets from the first point, which works because the weights add
    // up to 1. At 0 it gives that point exactly.
    return p[0] + 3 * s * t * (s * (p[1] - p[0]) + t * (p[2] - p[0])) + t * t * t * (p[3] - p[0]);
}

void reverse(std::array<Spline, 3>& splines) {
    for (Spline& spline : splines) spline = reversed(spline);
}

void reverse(Chain& chain) {
    // The order of the strands and the direction of each one both have to change, or the ends
    // would no longer meet.
    std::reverse(chain.begin(), chain.end());
    for (auto& splines : chain) reverse(splines);
}

bool isClosed(const Chain& chain, double reach) {
    // A single strand must also be longer than twice the reach, since the ends of a very short one
    // are always close together. Its domain measures its length, as the breakpoints are sums of
    // link lengths.
    return distance(chain.front()[0].startPoint(), chain.back()[0].endPoint()) <= reach &&
           (chain.size() > 1 || chain[0][0].domain().length() > 2 * reach);
}

/// Moves the strand that goes on best from the chain's end out of `rest`. False when none does.
bool lengthen(Chain& chain, std::list<const Strand*>& rest, double reach) {
    const Spline& last = chain.back()[0];
    // Taken by value, before the chain grows and `last` becomes invalid.
    const Vec3 end = last.endPoint(), heading = last.tangent(last.domain().hi);
    auto best = rest.end();
    double straightest = -kInfinity;
    bool backwards = false;
    for (auto strand = rest.begin(); strand != rest.end(); ++strand) {
        const Spline& curve = (*strand)->curve();
        for (const bool atEnd : {false, true}) {
            const double t = curve.domain().at(atEnd);
            // A strand joined at its far end will be run backwards, so its tangent is negated.
            // Going straight on gives the highest value, and on a tie the first strand found
            // stays.
            const double straightness = (atEnd ? -1 : 1) * dot(curve.tangent(t), heading);
            if (distance(curve.point(t), end) > reach || straightness <= straightest) continue;
            best = strand;
            straightest = straightness;
            backwards = atEnd;
        }
    }
    if (best == rest.end()) return false;
    chain.push_back((*best)->splines);
    if (backwards) reverse(chain.back());
    rest.erase(best);
    return true;
}

SurfaceBranch branchOf(Chain chain, double reach) {
    SurfaceBranch branch;
    // Has to be decided before the loop below moves the splines out of the chain.
    branch.closed = isClosed(chain, reach);
    double start = 0;
    for (auto& splines : chain) {
        // Lays the domains end to end: lengths of 2 and 3 become 0 to 2 and 2 to 5. The three
        // splines of a strand get the same range.
        const Interval range{start, start + splines[0].domain().length()};
        for (Spline& spline : splines) spline.basis.setDomain(range);
        branch.curve.push_back(std::move(splines[0]));
        branch.pcurves[0].push_back(std::move(splines[1]));
        branch.pcurves[1].push_back(std::move(splines[2]));
        start = range.hi;
    }
    return branch;
}

}  // namespace

Link::Link(const Node& from, const Node& to) {
    const double turn = angleBetween(from.tangent, to.tangent);
    // Estimates the arc from its chord, as for a circle: a chord of 1 with a turn of 0.5 gives
    // about 1.0104.
    length = distance(from.point[0], to.point[0]) * (1 + turn * turn / 24);
    const auto cubic = [this](const Vec3& start, const Vec3& leaving, const Vec3& end, const Vec3& arriving) {
        // The handles are a third of the length, so the cubic's derivative by length equals the
        // given tangent or rate at both ends.
        return std::array{start, start + length / 3 * leaving, end - length / 3 * arriving, end};
    };
    points[0] = cubic(from.point[0], from.tangent, to.point[0], to.tangent);
    for (const int k : {0, 1})
        points[1 + k] = cubic(inSpace(from.uv[k]), inSpace(from.rate[k]), inSpace(to.uv[k]), inSpace(to.rate[k]));
}

Gate Link::gateAt(double fraction) const {
    // The normal follows the chord and not the cubic's tangent, so it is the same for every
    // fraction.
    return {cubicAt(points[0], fraction), normalized(points[0][3] - points[0][0])};
}

UvPair Link::uvAt(double fraction) const {
    return {cubicAt(points[1], fraction).xy(), cubicAt(points[2], fraction).xy()};
}

Strand::Strand(std::span<const Node> nodes, bool isContact) : contact(isContact) {
    // Neighbouring links share their derivatives, so that double knots suffice and the nodes are no control points.
    std::vector<double> breakpoints{0};
    std::array<std::vector<Vec3>, 3> points;
    // The point at each inner node is left out of both links that share it. Three nodes give two
    // links with 3 points each, and the 6 together are what a cubic with one double inner knot
    // needs.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const Link link(nodes[i], nodes[i + 1]);
        breakpoints.push_back(breakpoints.back() + link.length);
        for (int k = 0; k < 3; ++k)
            points[k].insert(points[k].end(), link.points[k].begin() + (i > 0),
                             link.points[k].end() - (i + 2 < nodes.size()));
    }
    for (int k = 0; k < 3; ++k) splines[k] = Spline(Basis::clamped(3, breakpoints, 2), points[k], {}, k == 0 ? 3 : 2);
    box = curve().box();
}

template <class Accept>
bool Strands::anyNear(const Vec3& point, double reach, const Accept& accept) const {
    return std::any_of(mStrands.begin(), mStrands.end(), [&](const Strand& strand) {
        // The box is tested first to spare the projection onto strands that are too far away.
        if (!strand.box.contains(point, reach)) return false;
        const CurveFoot foot = closestPoint(strand.curve(), point);
        return foot.distance <= reach && accept(strand, foot.t);
    });
}

bool Strands::passNear(const Vec3& point, double reach) const {
    return anyNear(point, reach, [](const Strand&, double) { return true; });
}

bool Strands::touchNear(const Vec3& point, double reach) const {
    return anyNear(point, reach, [](const Strand& strand, double) { return strand.contact; });
}

bool Strands::runAlong(const Vec3& point, const Vec3& direction, double reach) const {
    return anyNear(point, reach, [&](const Strand& strand, double t) {
        // For unit vectors this allows about 8 degrees, and the absolute value accepts either
        // heading.
        return std::abs(dot(strand.curve().tangent(t), direction)) > 0.99;
    });
}

std::vector<SurfaceBranch> Strands::branches(double reach) const {
    // Holds pointers into mStrands, and every strand leaves the list once it is used, so none ends
    // up in two branches.
    std::list<const Strand*> rest;
    for (const Strand& strand : mStrands) rest.push_back(&strand);
    std::vector<SurfaceBranch> found;
    while (!rest.empty()) {
        Chain chain{rest.front()->splines};
        rest.pop_front();
        // Strands are only ever added at the back, so the chain is reversed to extend its other
        // end. The second reversal restores the direction of the first strand.
        for (int end = 0; end < 2; ++end) {
            while (!isClosed(chain, reach) && lengthen(chain, rest, reach)) continue;
            reverse(chain);
        }
        found.push_back(branchOf(std::move(chain), reach));
    }
    return found;
}

}  // namespace nk::ssi
