/*
 * Gathers conditions on point displacements and solves them as one banded symmetric system.
 * Weighted conditions on whole points go straight into the normal equations, while exact and
 * directional ones are kept until `solve`. There each exact condition gets a Lagrange multiplier
 * as an extra unknown, and everything is assembled into a fresh matrix, so the gathered state
 * stays unchanged. Without directional conditions the coordinates share one matrix as separate
 * right sides; with them each coordinate becomes an unknown.
 */
#include "approximate/NetSystem.h"

#include <nk/tolerances.h>
#include <nk/vector_ops.h>

#include <algorithm>
#include <cmath>

namespace nk {
namespace {

using Row = NetSystem::Row;

/// Adds one row's share of the normal equations, which have `width` right sides.
void addSquare(BandMatrix& matrix, std::vector<double>& right, const Row& row, const double* targets, int width,
               double weight) {
    for (const NetSystem::Term& a : row) {
        nk_V_peq(&right[static_cast<std::size_t>(a.unknown) * width], weight * a.factor, targets, width);
        // The matrix keeps one entry for both (i, j) and (j, i), so adding both orders would
        // double it. An unknown that occurs twice still gets the full square of its summed
        // factors.
        for (const NetSystem::Term& b : row)
            if (a.unknown >= b.unknown) matrix.add(a.unknown, b.unknown, weight * a.factor * b.factor);
    }
}

int lastUnknown(const Row& row) {
    int last = -1;
    for (const NetSystem::Term& term : row) last = std::max(last, term.unknown);
    return last;
}

}  // namespace

NetSystem::NetSystem(int unknowns, int dim)
    : mDim(dim), mNormal(unknowns), mRight(static_cast<std::size_t>(unknowns) * dim) {}

void NetSystem::require(const Row& row, const double* target, double weight) {
    if (weight == kExact)
        mExact.push_back({row, {target, target + mDim}, weight});
    else
        addSquare(mNormal, mRight, row, target, mDim, weight);
}

void NetSystem::requireAlong(const Row& row, std::vector<double> direction, double target, double weight) {
    Row coordinates;
    // The dot product with `direction` is spread over coordinates: in three dimensions, unknown 2
    // becomes scalars 6, 7 and 8.
    for (const Term& term : row)
        for (int k = 0; k < mDim; ++k) coordinates.push_back({term.unknown * mDim + k, term.factor * direction[k]});
    mDirectional.push_back({std::move(coordinates), {target}, weight});
}

std::vector<NetSystem::Condition> NetSystem::conditionsFor(int scalarsPerPoint) const {
    if (scalarsPerPoint == 1 && mDirectional.empty()) return mExact;
    std::vector<Condition> conditions = mDirectional;
    for (const Condition& exact : mExact) {
        for (int k = 0; k < mDim; ++k) {
            conditions.push_back({exact.row, {exact.targets[k]}, kExact});
            for (Term& term : conditions.back().row) term.unknown = term.unknown * mDim + k;
        }
    }
    return conditions;
}

std::optional<std::vector<double>> NetSystem::solve() const {
    // Coordinates are separate right sides of one small system unless a direction couples them.
    const int scalarsPerPoint = mDirectional.empty() ? 1 : mDim;
    const int width = mDim / scalarsPerPoint;
    const int scalars = mNormal.size() * scalarsPerPoint;
    std::vector<Condition> conditions = conditionsFor(scalarsPerPoint);
    // An exact condition without terms reads 0 = target. It is dropped below if the target is
    // within the distance tolerance of zero, and otherwise cannot be met.
    const auto isImpossible = [&](const Condition& c) {
        return c.weight == kExact && c.row.empty() &&
               nk_v_dot(c.targets.data(), c.targets.data(), width) > NK_tol_dist2;
    };
    if (std::any_of(conditions.begin(), conditions.end(), isImpossible)) return {};
    std::erase_if(conditions, [](const Condition& c) { return c.row.empty(); });

    // Each multiplier directly follows the last unknown of its condition, which keeps the system banded.
    std::vector<int> place(scalars + 1);
    // Counts the multipliers after each unknown, then sums to positions. With three unknowns and
    // one exact condition ending at unknown 1, `place` goes from 0, 0, 1, 0 to 0, 1, 3, 4: the
    // multiplier takes position 2 and the matrix has size 4.
    for (const Condition& condition : conditions) place[lastUnknown(condition.row) + 1] += condition.weight == kExact;
    for (int i = 0; i < scalars; ++i) place[i + 1] += place[i] + 1;
    std::vector<int> nextMultiplier(place.begin() + 1, place.end());

    BandMatrix matrix(place.back());
    std::vector<double> right(static_cast<std::size_t>(matrix.size()) * width);
    for (int i = 0; i < scalars; ++i) {
        const std::span<const double> entries = mNormal.row(i / scalarsPerPoint);
        for (int k = 0; k < std::ssize(entries); ++k) matrix.add(place[i], place[i - k * scalarsPerPoint], entries[k]);
        nk_V_copy(&mRight[static_cast<std::size_t>(i) * width], &right[static_cast<std::size_t>(place[i]) * width],
                  width);
    }
    for (Condition& condition : conditions) {
        // This must be read before the loop below replaces the unknowns by their positions.
        const int last = lastUnknown(condition.row);
        double stiffness = 0, size = 0;
        for (Term& term : condition.row) {
            stiffness = std::max(stiffness, mNormal.diagonal(term.unknown / scalarsPerPoint));
            size += term.factor * term.factor;
            term.unknown = place[term.unknown];
        }
        // The square of an exact condition changes no solution, but makes the leading block positive definite.
        const bool exact = condition.weight == kExact;
        // For an exact condition the weight scales the square to the stiffest diagonal it touches:
        // factors 1 and -1 with stiffness 8 give weight 4, adding 4 to both diagonals.
        addSquare(matrix, right, condition.row, condition.targets.data(), width,
                  exact ? (stiffness > 0 ? stiffness : 1) / size : condition.weight);
        if (!exact) continue;
        const int multiplier = --nextMultiplier[last];
        // The multiplier's own diagonal stays 0, so its pivot comes only from eliminating the
        // unknowns before it. Exact conditions that depend on each other leave no usable pivot,
        // and `factor` fails.
        for (const Term& term : condition.row) matrix.add(multiplier, term.unknown, term.factor);
        nk_V_copy(condition.targets.data(), &right[static_cast<std::size_t>(multiplier) * width], width);
    }
    if (!matrix.factor()) return {};
    matrix.solve(right, width);

    std::vector<double> solution(mRight.size());
    for (int i = 0; i < scalars; ++i)
        nk_V_copy(&right[static_cast<std::size_t>(place[i]) * width], &solution[static_cast<std::size_t>(i) * width],
                  width);
    if (!std::all_of(solution.begin(), solution.end(), [](double value) { return std::isfinite(value); })) return {};
    return solution;
}

}  // namespace nk
