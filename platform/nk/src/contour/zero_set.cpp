// Lines of constant parameter are what makes sections degenerate in practice: seams, poles, sides and the contact lines
// of cylinders and tori. They are found first and divided out of the polynomial. The rest is subdivided into cells in
// which it is monotone in one parameter, where the zero set is a graph over the other.

#include "contour/zero_set.h"

#include <optional>

namespace nk::contour {

namespace {

constexpr Direction kDirections[] = {Direction::U, Direction::V};

double magnitude(Interval values) { return std::max(-values.lo, values.hi); }

/// Finds the arcs of one patch, giving up after a number of cells.
class ArcFinder {
public:
    ArcFinder(const Precision& precision, int maxCells) : mPrecision(precision), mCellsLeft(maxCells) {}

    bool search(const ScalarPatch& cell, Vec2 size = {1, 1}) {
        const Interval values = cell.values();
        if (values.lo >= 0 || values.hi <= 0 || magnitude(values) <= mPrecision.noise) return true;
        if (--mCellsLeft < 0) {
            lastCell = cell;
            return false;
        }
        const Interval stepsU = cell.steps(Direction::U);
        const Interval stepsV = cell.steps(Direction::V);
        // Of two monotone directions the steeper gives the flatter graph.
        const Direction steeper =
            magnitude(stepsU) * cell.degreeU > magnitude(stepsV) * cell.degreeV ? Direction::U : Direction::V;
        for (const Direction across : {steeper, other(steeper)}) {
            const Interval steps = across == Direction::U ? stepsU : stepsV;
            if ((steps.lo < -mPrecision.noise) != (steps.hi > mPrecision.noise)) {
                addGraphs(cell, across, steps.hi > mPrecision.noise);
                return true;
            }
        }
        const Direction direction = size[steeper] > mPrecision.gap ? steeper : other(steeper);
        if (size[direction] <= mPrecision.gap) return true;
        size[direction] /= 2;
        const std::array<ScalarPatch, 2> halves = cell.split(direction, 0.5);
        return search(halves[0], size) && search(halves[1], size);
    }

    std::vector<Arc> arcs;
    /// Where the search gave up.
    ScalarPatch lastCell;

private:
    /// The cell is monotone along `across`, so there is a zero wherever its two sides differ in sign.
    void addGraphs(const ScalarPatch& cell, Direction across, bool rising) {
        const Direction along = other(across);
        const Bernstein below = cell.coefsAlong(along, rising ? 0 : cell.degree(across));
        const Bernstein above = cell.coefsAlong(along, rising ? cell.degree(across) : 0);
        std::vector<double> ends = below.roots();
        for (const double root : above.roots()) ends.push_back(root);
        ends.push_back(1);
        std::sort(ends.begin(), ends.end());
        const bool forwards = rising == (along == Direction::U);
        Interval stretch;
        for (const double end : ends) {
            stretch = {stretch.hi, end};
            if (stretch.length() > 0 && below.at(stretch.mid()) < 0 && above.at(stretch.mid()) > 0)
                arcs.push_back({cell, along, cell.range[along].at(forwards ? stretch.lo : stretch.hi),
                                cell.range[along].at(forwards ? stretch.hi : stretch.lo)});
        }
    }

    Precision mPrecision;
    int mCellsLeft;
};

/// Ordinary patches, saddles included, take a few hundred cells at most.
constexpr int kOrdinaryCells = 2000;
constexpr int kMostCells = 2000000;

double valueAt(const ScalarPatch& patch, Vec2 point) {
    return patch.restrictedTo(Direction::U, patch.range.u.fractionOf(point.x)).at(patch.range.v.fractionOf(point.y));
}

/// The second derivative by the fraction along `direction`, in the middle.
double bendOf(const ScalarPatch& patch, Direction direction) {
    return patch.restrictedTo(other(direction), 0.5).derivative().derivative().at(0.5);
}

/// For a patch that touches zero along a curve, where no cell is ever monotone; `grazed` is a cell on that curve.
/// Lifting the patch off zero leaves the true crossings, and the contact is where the derivative across it vanishes.
bool addGrazingArcs(const ScalarPatch& patch, const ScalarPatch& grazed, const Precision& precision, ZeroSet& zeros) {
    const bool acrossU = std::abs(bendOf(grazed, Direction::U)) > std::abs(bendOf(grazed, Direction::V));
    const Direction across = acrossU ? Direction::U : Direction::V;
    const double band = 2 * precision.contact;
    ScalarPatch lifted = patch;
    for (double& coef : lifted.coefs) coef += std::copysign(band, bendOf(grazed, across));
    ArcFinder crossings(precision, kMostCells);
    if (!crossings.search(lifted)) return false;
    std::move(crossings.arcs.begin(), crossings.arcs.end(), std::back_inserter(zeros.arcs));

    ArcFinder extrema(precision, kOrdinaryCells);
    if (patch.degree(across) == 0 || !extrema.search(patch.derivative(across))) return true;
    for (Arc& arc : extrema.arcs) {
        const auto touches = [&](double t) { return std::abs(valueAt(patch, arc.pointAt(t))) <= band; };
        if (touches(arc.start) && touches((arc.start + arc.end) / 2) && touches(arc.end))
            zeros.arcs.push_back(std::move(arc));
    }
    return true;
}

/// The fraction of an inner line of constant `fixed` on which the patch vanishes.
std::optional<double> innerZeroLine(const ScalarPatch& patch, Direction fixed, double contact) {
    // Such a line is a root of every line of coefficients; the largest of those tells it most precisely.
    Bernstein largest = patch.coefsAlong(fixed, 0);
    for (int line = 1; line <= patch.degree(other(fixed)); ++line)
        if (const Bernstein candidate = patch.coefsAlong(fixed, line); candidate.bound() > largest.bound())
            largest = candidate;
    // Extrema come first, so that a touch gives one line and not two close ones.
    for (const Bernstein& polynomial : {largest.derivative(), largest})
        for (const double fraction : polynomial.roots())
            if (patch.restrictedTo(fixed, fraction).bound() <= contact) return fraction;
    return std::nullopt;
}

}  // namespace

Vec2 Arc::pointAt(double value) const {
    Vec2 point;
    point[along] = value;
    const Bernstein across = cell.restrictedTo(along, cell.range[along].fractionOf(value));
    point[other(along)] = cell.range[other(along)].at(across.solve({0, 1}));
    return point;
}

Vec2 Arc::directionAt(Vec2 point) const {
    Vec2 gradient;
    for (const Direction direction : kDirections) {
        const Direction fixed = other(direction);
        cell.restrictedTo(fixed, cell.range[fixed].fractionOf(point[fixed]))
            .at(cell.range[direction].fractionOf(point[direction]), &gradient[direction]);
        gradient[direction] /= cell.range[direction].length();
    }
    return {gradient.y, -gradient.x};
}

bool findZeros(const ScalarPatch& patch, const Precision& precision, ZeroSet& zeros) {
    const Interval values = patch.values();
    if (values.lo > precision.contact || values.hi < -precision.contact || magnitude(values) <= precision.contact)
        return true;
    for (const Direction fixed : kDirections)
        for (const bool atEnd : {false, true})
            if (patch.coefsAlong(other(fixed), atEnd ? patch.degree(fixed) : 0).bound() <= precision.contact) {
                zeros.lines.push_back({fixed, patch.range[fixed].at(atEnd), patch.range[other(fixed)]});
                return findZeros(patch.deflated(fixed, atEnd), precision, zeros);
            }
    for (const Direction fixed : kDirections)
        if (const std::optional<double> fraction = innerZeroLine(patch, fixed, precision.contact)) {
            const std::array<ScalarPatch, 2> parts = patch.split(fixed, *fraction);
            zeros.lines.push_back({fixed, parts[0].range[fixed].hi, patch.range[other(fixed)]});
            return findZeros(parts[0].deflated(fixed, true), precision, zeros) &&
                   findZeros(parts[1].deflated(fixed, false), precision, zeros);
        }

    ArcFinder finder(precision, kOrdinaryCells);
    if (!finder.search(patch)) return addGrazingArcs(patch, finder.lastCell, precision, zeros);
    std::move(finder.arcs.begin(), finder.arcs.end(), std::back_inserter(zeros.arcs));
    return true;
}

}  // namespace nk::contour
