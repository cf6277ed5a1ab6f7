/*
 * Traces an intersection curve from one seed node by predicting a point ahead, letting the solver
 * correct it, and checking the cubic between the two nodes against the true curve. Both directions
 * are marched in turn on the same list of nodes. The error of each accepted link sets the length
 * of the next step, while a failed or repeated link halves it. Domain borders are found by
 * bisection, and parameters are put on the borders only when the whole trace is done.
 */
#include "intersect/surfaces/Marcher.h"

namespace nk::ssi {
namespace {

constexpr int kMostSteps = 100000;
// Serves as an angle in radians and as a fraction of the step, both in advance.
constexpr double kMostTurn = 0.5;
/// As fractions of the tolerance: the error that a link may have, and the step at which a march gives up.
constexpr double kLinkError = 0.1, kLeastStep = 0.01;

}  // namespace

bool Marcher::admits(const Node& node) const {
    if (!(node.gap() <= mPair.tolerance())) return false;
    for (const int k : {0, 1}) {
        for (const Direction d : {Direction::U, Direction::V}) {
            const double speed = node.speed[k][d];
            // The miss is multiplied by the speed to turn it from parameters into a length,
            // comparable with the tolerance.
            const double outside = std::abs(node.uv[k][d] - mPair.surface(k).domain()[d].clamp(node.uv[k][d])) * speed;
            // True for a contact that hardly moves in this parameter, as when it follows the edge
            // of the domain.
            const bool skirting = mContact && std::abs(node.rate[k][d]) * speed < 0.01;
            if (outside > (skirting ? mPair.tolerance() : 20 * mPair.precision())) return false;
        }
    }
    return true;
}

std::optional<std::vector<Node>> Marcher::trace(const Node& seed) const {
    std::vector<Node> nodes{seed};
    for (int way = 0; way < 2; ++way) {
        const Outcome outcome = march(nodes);
        if (outcome == Outcome::kExhausted) return std::nullopt;
        if (outcome == Outcome::kClosed) break;
        // March only adds at the back, so the list is turned round to bring the seed's other side
        // there. Each node is reversed too, since its tangent sets the way to go. After both ways
        // the original direction is restored.
        std::reverse(nodes.begin(), nodes.end());
        for (Node& node : nodes) node.reverse();
    }
    for (Node& node : nodes) node = snapped(node);
    return nodes;
}

Marcher::Outcome Marcher::march(std::vector<Node>& nodes) const {
    const double tolerance = mPair.tolerance(), least = kLeastStep * tolerance;
    double step = mPair.size() / 8;
    for (int attempt = 0; attempt < kMostSteps; ++attempt) {
        if (step < least) return Outcome::kEnded;
        const Node from = nodes.back();
        // The tolerance is the floor here, so that a tiny span cannot push the step below the
        // least one and end the march.
        step = std::min(step, std::max(longestStep(from), tolerance));
        // Closing repeats the first node exactly, so the ends of the curve coincide. Fewer than
        // three nodes cannot form a loop yet.
        if (nodes.size() > 2 && closes(from, nodes.front(), step)) {
            nodes.push_back(nodes.front());
            return Outcome::kClosed;
        }

        std::optional<Node> to = advance(from, step);
        const bool leaves = to && !admits(*to);
        if (leaves) {
            // Replaces the node outside by the last one inside, and the step by the distance
            // really covered.
            to = lastAdmitted(from, step);
            step = distance(from.point[0], to->point[0]);
            if (step < least) {
                // Moves the last node to the border instead of adding a link that is too short.
                nodes.back() = *to;
                return Outcome::kEnded;
            }
        }
        const std::optional<double> error = to ? errorOf(from, *to) : std::nullopt;
        const bool known = error && step > 4 * tolerance && retraces(from, *to);
        // A step that follows a known strand is halved until the march comes close to where the
        // two meet. With a tolerance of 0.01, a step of 0.5 goes to 0.25 and 0.125, which is below
        // 0.16 and ends it if it still retraces.
        if (known && step < 16 * tolerance) return Outcome::kEnded;
        if (!error || known) {
            step /= 2;
            continue;
        }
        nodes.push_back(*to);
        if (leaves) return Outcome::kEnded;
        // The error of a cubic grows with the fourth power of its length.
        step *= std::min(2.0, 0.9 / std::pow(*error + 1e-9, 0.25));
    }
    return Outcome::kExhausted;
}

/// A step over more than a span might pass a feature by.
double Marcher::longestStep(const Node& from) const {
    double longest = mPair.size();
    for (const int k : {0, 1}) {
        for (const Direction d : {Direction::U, Direction::V}) {
            const Basis& basis = mPair.surface(k).basis(d);
            // The second limit matters for a surface with few spans, where one step could
            // otherwise cross most of the domain.
            const double span =
                std::min(basis.range(basis.findSpan(from.uv[k][d])).length(), 0.4 * basis.domain().length());
            if (const double rate = std::abs(from.rate[k][d]); rate * longest > span) longest = span / rate;
        }
    }
    return longest;
}

std::optional<Node> Marcher::advance(const Node& from, double step) const {
    // The gate is the plane through the predicted point at right angles to the tangent. It fixes
    // how far along the curve the solver's answer lies.
    const Gate gate{from.point[0] + step * from.tangent, from.tangent};
    std::optional<Node> to = mSolver({from.uv[0] + step * from.rate[0], from.uv[1] + step * from.rate[1]}, &gate);
    if (!to) return to;
    // The solver does not know the direction of travel, so its node is turned to agree.
    if (dot(to->tangent, from.tangent) < 0) to->reverse();
    const double drift = distance(to->point[0], gate.point) - to->gap();
    if (angleBetween(to->tangent, from.tangent) > kMostTurn || drift > kMostTurn * step + mPair.tolerance()) to.reset();
    return to;
}

Node Marcher::lastAdmitted(const Node& from, double step) const {
    Node last = from;
    // The lower end is always admitted and the upper one is not. A failed solution counts as
    // outside, and if nothing further is admitted the starting node is returned.
    Interval bracket{0, step};
    for (int halving = 0; halving < 60 && bracket.length() > mPair.precision(); ++halving) {
        const std::optional<Node> node = advance(from, bracket.mid());
        const bool admitted = node && admits(*node);
        if (admitted) last = *node;
        (admitted ? bracket.lo : bracket.hi) = bracket.mid();
    }
    return last;
}

/// As a fraction of what is allowed; nothing when it is more, or when the curve does not go all the way.
std::optional<double> Marcher::errorOf(const Node& from, const Node& to) const {
    const Link link(from, to);
    const double allowed = kLinkError * mPair.tolerance();
    double error = 0;
    for (const double fraction : {0.5, 0.2, 0.8}) {
        const Gate gate = link.gateAt(fraction);
        const UvPair uv = link.uvAt(fraction);
        const std::optional<Node> exact = mSolver(uv, &gate);
        if (!exact || !admits(*exact)) return std::nullopt;
        // Compares the true curve with the link three times: in space, and on each surface at the
        // link's own parameters. All three have to fit, as the link's curves are used together.
        error = std::max({error, distance(exact->point[0], gate.point),
                          distance(exact->point[0], mPair.surface(0).point(uv[0])),
                          distance(exact->point[1], mPair.surface(1).point(uv[1]))});
        if (!(error <= allowed)) return std::nullopt;
    }
    // Lies between 0 and 1, and march takes its fourth root: 0.0625 lengthens the next step by 0.9
    // / 0.5 = 1.8, while 1 shortens it to 0.9.
    return error / allowed;
}

bool Marcher::closes(const Node& from, const Node& start, double step) const {
    const Vec3 way = start.point[0] - from.point[0];
    // The start has to lie ahead and be passed in the same direction, so a curve that merely
    // crosses itself there does not close. The last term asks whether an error exists, so a
    // perfect 0 counts as success.
    return norm(way) <= 1.2 * step && dot(way, from.tangent) > 0 && dot(start.tangent, from.tangent) > 0 &&
           errorOf(from, start);
}

bool Marcher::retraces(const Node& from, const Node& to) const {
    const Gate middle = Link(from, to).gateAt(0.5);
    const Gate late = Link(from, to).gateAt(0.75);
    // Two points are needed, because a link that only crosses a strand may come near it at one.
    return mKnown.runAlong(late.point, late.normal, mPair.tolerance()) &&
           mKnown.runAlong(middle.point, middle.normal, mPair.tolerance());
}

/// With each parameter inside its range, and on its end if it misses that by next to nothing.
Node Marcher::snapped(Node node) const {
    for (const int k : {0, 1}) {
        for (const Direction d : {Direction::U, Direction::V}) {
            const Interval range = mPair.surface(k).domain()[d];
            double& t = node.uv[k][d];
            const double end = t < range.mid() ? range.lo : range.hi, miss = std::abs(t - end);
            // The miss has to be small both as a length and as a share of the range. The length
            // alone would say little where the speed is near zero.
            const bool negligible = miss * node.speed[k][d] <= 100 * mPair.precision() && miss <= 1e-6 * range.length();
            if (negligible || !range.contains(t)) t = end;
        }
    }
    return node;
}

}  // namespace nk::ssi
