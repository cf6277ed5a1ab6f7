/*
 * Builds knot vectors and locates parameters in them. The domain runs from knots[degree] to
 * knots[count()], with degree further knots on either side, and a span is named by the index of
 * the knot it starts at. Evaluation takes such an index, so findSpan or nonEmptySpans comes first.
 */
#include "eval/de_boor.h"

namespace nk {

// Degree 3 over the breakpoints 0, 1, 2 gives 0 0 0 0 1 2 2 2 2. Impossible arguments give a
// default basis.
Basis Basis::clamped(int degree, std::span<const double> breakpoints, int multiplicity) {
    if (degree < 1 || multiplicity < 1) return {};
    Basis basis{degree, {}};
    for (std::size_t i = 0; i < breakpoints.size(); ++i) {
        const bool atEnd = i == 0 || i + 1 == breakpoints.size();
        basis.knots.resize(basis.knots.size() + (atEnd ? degree + 1 : multiplicity), breakpoints[i]);
    }
    return basis;
}

Basis Basis::periodic(int degree, std::span<const double> period) {
    if (degree < 1 || period.size() < 2) return {};
    const int spans = static_cast<int>(period.size()) - 1;
    const double lo = period.front(), hi = period.back();
    Basis basis{degree, std::vector<double>(period.size() + 2 * degree)};
    double* knot = basis.knots.data() + degree;
    std::copy(period.begin(), period.end(), knot);
    // Offsets from the ends keep a run of equal knots that straddles the seam exactly equal.
    for (int i = 1; i <= degree; ++i) {
        // Degree 2 over 0, 1, 3, 4 becomes -3 -1 0 1 3 4 5 7. With more degrees than spans, later
        // steps read knots written by earlier ones, so i has to ascend.
        knot[-i] = lo - (hi - knot[spans - i]);
        knot[spans + i] = hi + (knot[i] - lo);
    }
    return basis;
}

Basis Basis::uniform(int degree, int spans, Interval domain, bool isPeriodic) {
    if (spans < 1) return {};
    // Filling with the upper end first makes the last breakpoint exact instead of computed.
    std::vector<double> breakpoints(spans + 1, domain.hi);
    for (int i = 0; i < spans; ++i) breakpoints[i] = domain.lo + domain.length() * i / spans;
    return isPeriodic ? periodic(degree, breakpoints) : clamped(degree, breakpoints);
}

bool Basis::valid() const {
    // The order matters: the span count guards the access to the domain, and NaN has to be ruled
    // out before the sort test means anything.
    return degree >= 1 && degree <= NK_MAX_DEGREE && spans() >= 1 &&
           std::all_of(knots.begin(), knots.end(), [](double knot) { return std::isfinite(knot); }) &&
           std::is_sorted(knots.begin(), knots.end()) && domain().length() > 0;
}

// Clamps t to the domain, with NaN going to the lower end, and always picks a span inside it. For
// degree 2 and knots 0 0 0 1 2 2 2, t = 1 gives span 3, or span 2 from the left; t = 2 gives span
// 3, since nothing follows it.
int Basis::findSpan(double t, Limit limit) const {
    const Interval range = domain();
    t = t > range.lo ? std::min(t, range.hi) : range.lo;
    const auto begin = knots.begin() + degree + 1, end = knots.begin() + count();
    const bool fromLeft = t == range.hi || (limit == Limit::FromLeft && t > range.lo);
    const auto above = fromLeft ? std::lower_bound(begin, end, t) : std::upper_bound(begin, end, t);
    return static_cast<int>(above - knots.begin()) - 1;
}

std::vector<int> Basis::nonEmptySpans() const {
    std::vector<int> found;
    for (int span = degree; span < count(); ++span)
        if (knots[span] < knots[span + 1]) found.push_back(span);
    return found;
}

std::vector<double> Basis::breakpoints() const {
    std::vector<double> distinct(knots.begin() + degree, knots.begin() + count() + 1);
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    return distinct;
}

std::vector<double> Basis::kinks() const {
    std::vector<double> found = breakpoints();
    // At a multiplicity of degree or more, continuity of the first derivative is no longer
    // assured.
    std::erase_if(found, [&](double t) { return t == domain().lo || t == domain().hi || multiplicity(t) < degree; });
    return found;
}

// Leaves out the two outermost knots, so a clamped end counts degree times rather than degree + 1.
int Basis::multiplicity(double t) const {
    const auto run = std::equal_range(knots.begin() + 1, knots.end() - 1, t);
    return static_cast<int>(run.second - run.first);
}

double Basis::snap(double t, double tolerance) const {
    const Interval span = range(findSpan(t));
    const double nearest = t - span.lo <= span.hi - t ? span.lo : span.hi;
    return std::abs(nearest - t) <= tolerance ? nearest : t;
}

// The mean of degree successive knots. Summing offsets from the first returns equal knots
// unchanged; for degree 2 and knots 0 0 0 1 2 2 2, index 1 gives 0.5.
double Basis::greville(int index) const {
    const double* knot = knots.data() + index + 1;
    double offsets = 0;
    for (int i = 1; i < degree; ++i) offsets += knot[i] - knot[0];
    return knot[0] + offsets / degree;
}

// The outermost knots are ignored, as they have no influence on the curve within the domain.
bool Basis::isClamped() const {
    const int last = count();
    return knots[1] == knots[degree] && knots[degree] < knots[degree + 1] && knots[last - 1] < knots[last] &&
           knots[last] == knots[last + degree - 1];
}

bool Basis::isPeriodic() const {
    const double period = domain().length();
    for (int i = 1; i < 2 * degree; ++i)
        if (std::abs(knots[i + spans()] - knots[i] - period) > 1e-9 * period) return false;
    return true;
}

void Basis::evaluate(int span, double t, int order, BasisValues& values) const {
    // Turns the runtime order into a compile-time constant, which evaluateBasis takes as a
    // template argument.
    withOrder<kMaxDerivative>(order, [&](auto constant) {
        evaluateBasis<decltype(constant)::value>(knots.data() + span, degree, t, values);
    });
}

void Basis::setDomain(Interval target) {
    const Interval source = domain();
    if (source == target) return;
    // Each knot is placed relative to an end of the domain, so both ends land exactly on the
    // target, and the minimum keeps rounding from pushing an inner knot past the upper one. From
    // [0, 2] to [10, 20], knot 1 goes to 15 and knot 3 to 25.
    const double scale = target.length() / source.length();
    for (double& knot : knots)
        knot = knot >= source.hi ? target.hi + (knot - source.hi) * scale
                                 : std::min(target.lo + (knot - source.lo) * scale, target.hi);
}

}  // namespace nk
