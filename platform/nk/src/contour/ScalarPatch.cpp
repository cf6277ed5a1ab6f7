/*
 * Evaluates, bounds, differentiates, splits and solves polynomials given by Bernstein
 * coefficients, in one variable and over a rectangle. The rectangle's operations go line by line
 * along one direction, so the one-variable type does much of their work. Signs and ranges are read
 * from coefficients, since the values stay between the least and the greatest of them.
 */
#include "contour/ScalarPatch.h"

namespace nk::contour {

namespace {

// Zero has no sign here, so a root exactly at an end is no change of sign. Comparing, unlike
// multiplying, cannot lose two tiny values to underflow.
bool differInSign(double a, double b) { return (a < 0 && b > 0) || (a > 0 && b < 0); }

}  // namespace

// De Casteljau's scheme, stopped when two values are left, because their difference times the
// degree is the slope. Coefficients 0, 0, 1 at 0.5 leave 0 and 0.5: slope 1, value 0.25.
double Bernstein::at(double t, double* slope) const {
    if (degree == 0) {
        if (slope) *slope = 0;
        return coefs[0];
    }
    double work[NK_MAX_DEGREE + 1];
    const double* from = coefs;
    // The first pass reads the coefficients, later ones overwrite `work` in place. That needs
    // ascending `i`, as entry `i` reads `i` and `i + 1`.
    for (int count = degree; count > 1; --count, from = work)
        for (int i = 0; i < count; ++i) work[i] = (1 - t) * from[i] + t * from[i + 1];
    if (slope) *slope = degree * (from[1] - from[0]);
    return (1 - t) * from[0] + t * from[1];
}

Bernstein Bernstein::derivative() const {
    Bernstein result;
    result.degree = std::max(degree - 1, 0);
    // A constant skips the loop, and its derivative still needs this zero.
    result.coefs[0] = 0;
    for (int i = 0; i < degree; ++i) result.coefs[i] = degree * (coefs[i + 1] - coefs[i]);
    return result;
}

double Bernstein::bound() const {
    double largest = 0;
    for (int i = 0; i <= degree; ++i) largest = std::max(largest, std::abs(coefs[i]));
    return largest;
}

// Newton's method, kept inside a bracket that shrinks around the change of sign.
double Bernstein::solve(Interval bracket) const {
    const double atLow = at(bracket.lo);
    const double atHigh = at(bracket.hi);
    if (!differInSign(atLow, atHigh)) return std::abs(atLow) <= std::abs(atHigh) ? bracket.lo : bracket.hi;
    // Starts where the chord crosses zero: values -1 and 3 give the fraction 0.25.
    double t = bracket.at(atLow / (atLow - atHigh));
    for (int iteration = 0; iteration < 100 && bracket.length() > 1e-15; ++iteration) {
        double slope;
        const double value = at(t, &slope);
        const double step = value / slope;
        if (value == 0 || std::abs(step) < 1e-14) break;
        (differInSign(value, atLow) ? bracket.hi : bracket.lo) = t;
        // A zero slope makes the step infinite, which fails this test and falls back to halving.
        t = bracket.lo < t - step && t - step < bracket.hi ? t - step : bracket.mid();
    }
    return t;
}

// Recurses through the derivatives down to coefficients without opposite signs, at the latest a
// constant. Coefficients 1, -2, 1 have their extremum at 0.5 with the value -0.5, so one root is
// sought on each side of it.
std::vector<double> Bernstein::roots() const {
    std::vector<double> found;
    const auto [lowest, highest] = std::minmax_element(coefs, coefs + degree + 1);
    if (!differInSign(*lowest, *highest)) return found;
    // Between its extrema the polynomial is monotone.
    std::vector<double> ends = derivative().roots();
    ends.push_back(1);
    double from = 0;
    for (const double to : ends) {
        // A root hit exactly is not found again, since the next stretch then starts from zero,
        // which has no sign.
        if (at(to) == 0 && to < 1)
            found.push_back(to);
        else if (differInSign(at(from), at(to)))
            found.push_back(solve({from, to}));
        from = to;
    }
    return found;
}

Interval ScalarPatch::values() const {
    const auto [lowest, highest] = std::minmax_element(coefs.begin(), coefs.end());
    return {*lowest, *highest};
}

// Times the degree, these steps are the coefficients of the derivative, so a range on one side of
// 0 proves the patch monotone along `direction`.
Interval ScalarPatch::steps(Direction direction) const {
    Interval result;
    for (int line = 0; line <= degree(other(direction)); ++line)
        for (int i = 0; i < degree(direction); ++i) {
            const double step = coefs[indexOf(direction, i + 1, line)] - coefs[indexOf(direction, i, line)];
            result = {std::min(result.lo, step), std::max(result.hi, step)};
        }
    return result;
}

Bernstein ScalarPatch::coefsAlong(Direction direction, int line) const {
    Bernstein result;
    result.degree = degree(direction);
    for (int i = 0; i <= result.degree; ++i) result.coefs[i] = coefs[indexOf(direction, i, line)];
    return result;
}

// Evaluating across the remaining direction turns each line into one coefficient of the result.
Bernstein ScalarPatch::restrictedTo(Direction fixed, double fraction) const {
    Bernstein result;
    result.degree = degree(other(fixed));
    for (int line = 0; line <= result.degree; ++line) result.coefs[line] = coefsAlong(fixed, line).at(fraction);
    return result;
}

// De Casteljau's scheme in place: the upper part's array is reduced, and its first entry after
// each level is the lower part's next coefficient. Halving 0, 0, 4 gives 0, 0, 1 and 1, 2, 4.
std::array<ScalarPatch, 2> ScalarPatch::split(Direction direction, double fraction) const {
    std::array<ScalarPatch, 2> parts{*this, *this};
    parts[0].range[direction].hi = parts[1].range[direction].lo = range[direction].at(fraction);
    const int last = degree(direction);
    for (int line = 0; line <= degree(other(direction)); ++line) {
        const auto upper = [&](int i) -> double& { return parts[1].coefs[indexOf(direction, i, line)]; };
        for (int level = 1; level <= last; ++level) {
            for (int i = 0; i <= last - level; ++i) upper(i) = (1 - fraction) * upper(i) + fraction * upper(i + 1);
            parts[0].coefs[indexOf(direction, level, line)] = upper(0);
        }
    }
    return parts;
}

template <class Rule>
ScalarPatch ScalarPatch::lowered(Direction direction, Rule rule) const {
    ScalarPatch result{degreeU - (direction == Direction::U), degreeV - (direction == Direction::V), {}, range};
    result.coefs.resize((result.degreeU + 1) * (result.degreeV + 1));
    for (int line = 0; line <= degree(other(direction)); ++line) {
        const Bernstein old = coefsAlong(direction, line);
        // The index must come from `result`, because lowering the degree in u shortens its rows.
        for (int i = 0; i < old.degree; ++i) result.coefs[result.indexOf(direction, i, line)] = rule(old, i);
    }
    return result;
}

ScalarPatch ScalarPatch::derivative(Direction direction) const {
    return lowered(direction, [](const Bernstein& p, int i) { return p.degree * (p.coefs[i + 1] - p.coefs[i]); });
}

// Dividing by the fraction t turns coefficient i + 1 into coefficient i, scaled by degree / (i +
// 1); from the far side the divisor is 1 - t. Coefficients 0, 0.5, 0 become 1, 0, as t(1 - t) / t
// is 1 - t. The coefficients on the side itself are ignored.
ScalarPatch ScalarPatch::deflated(Direction fixed, bool atEnd) const {
    return lowered(fixed, [atEnd](const Bernstein& p, int i) {
        return atEnd ? p.coefs[i] * p.degree / (p.degree - i) : p.coefs[i + 1] * p.degree / (i + 1);
    });
}

}  // namespace nk::contour
