/*
 * Bounds the squared distance from a target to one span and looks for points nearer than a known
 * distance. The constructors shift the control points by the target, turn them into Bézier form
 * and square them, which leaves a numerator and a denominator in Bernstein form. Queries compare
 * the two without dividing: the numerator minus a squared distance times the denominator is
 * negative just where the span is nearer. When the coefficients alone do not settle that,
 * `NegativeSearch` subdivides this difference until it finds such a point or gives up the piece.
 */
#include "measure/DistanceNet.h"

#include <array>

namespace nk {
namespace {

// A polynomial of degree d has a square of degree 2d, with 2d + 1 coefficients.
constexpr int kMostCoefficients = 2 * NK_MAX_DEGREE + 1;

/// Pascal's triangle, up to the degree of a square.
constexpr auto kBinomials = [] {
    std::array<std::array<double, kMostCoefficients>, kMostCoefficients> rows{};
    for (int n = 0; n < kMostCoefficients; ++n) {
        rows[n][0] = 1;
        for (int k = 1; k <= n; ++k) rows[n][k] = rows[n - 1][k - 1] + rows[n - 1][k];
    }
    return rows;
}();

void widen(Interval& range, double value) { range = {std::min(range.lo, value), std::max(range.hi, value)}; }
double magnitudeOf(Interval range) { return std::max({-range.lo, range.hi, 0.0}); }
// The empty range: the first value widened into it becomes both ends, and its magnitude is 0.
constexpr Interval kNoValues{kInfinity, -kInfinity};

/// Looks for a point at which a polynomial in Bernstein form is negative, by halving the pieces that may hold one.
class NegativeSearch {
public:
    /// At `minimum` the polynomial has a local minimum that is not negative.
    NegativeSearch(std::vector<double> coefficients, std::optional<Vec2> minimum)
        : mStore(std::move(coefficients)), mMinimum(minimum) {}

    // The input coefficients stay at the front of the store, and working space begins behind them.
    std::optional<Vec2> run(const Rect& range, int countU, int countV) {
        return visit({range, 0, {countU, 1}, {countV, countU}}, mStore.size(), 0);
    }

private:
    struct Line {
        int count, step;
    };

    /// Its coefficients lie in the store from `start` on.
    struct Piece {
        Rect range;
        std::size_t start;
        Line u, v;

        Line& line(Direction direction) { return direction == Direction::U ? u : v; }
        std::size_t index(int i, int j) const { return start + i * u.step + j * v.step; }
    };

    /// The ranges of the first and second differences along one direction.
    struct Differences {
        Interval first = kNoValues, second = kNoValues;
    };

    /// A valley of equally near points that runs askew to the parameter lines would be halved without end. Once that
    /// shows in the count, pieces get no smaller than about a 64th of the span each way.
    int deepest() const { return mHalvings < 2500 ? 100 : 12; }

    // A polynomial in Bernstein form is nowhere below its least coefficient, so a piece without a
    // negative coefficient can be dropped.
    double least(const Piece& piece) const {
        double value = kInfinity;
        for (int j = 0; j < piece.v.count; ++j)
            for (int i = 0; i < piece.u.count; ++i) value = std::min(value, mStore[piece.index(i, j)]);
        return value;
    }

    // Corner coefficients are values of the polynomial itself, whereas inner ones are only bounds.
    // A negative corner is therefore a real point, and the search can end there.
    std::optional<Vec2> negativeCorner(const Piece& piece) const {
        for (const int j : {0, 1})
            for (const int i : {0, 1})
                if (mStore[piece.index(i * (piece.u.count - 1), j * (piece.v.count - 1))] < 0)
                    return piece.range.at(i, j);
        return {};
    }

    // With fewer than three coefficients along the direction `second` stays empty, and with one
    // `first` does too.
    Differences differences(Piece piece, Direction direction) const {
        const Line along = piece.line(direction), across = piece.line(other(direction));
        Differences found;
        for (int j = 0; j < across.count; ++j) {
            const double* value = &mStore[piece.start + j * across.step];
            double previous = 0;
            for (int i = 1; i < along.count; ++i) {
                const double rise = value[i * along.step] - value[(i - 1) * along.step];
                widen(found.first, rise);
                if (i > 1) widen(found.second, rise - previous);
                previous = rise;
            }
        }
        return found;
    }

    // The second differences bound the pure second derivatives from below and `twist` bounds the
    // mixed one, so this tests that the Hessian is positive definite over the whole piece. With m
    // = n = 2 and least second differences of 1, a twist of 0.4 passes, as 1 > 0.64, but 0.5 does
    // not.
    bool isConvex(const Piece& piece, double leastAlongU, double leastAlongV) const {
        // A direction with one coefficient has an empty range, whose lower end is infinite, and so
        // passes here.
        if (!(leastAlongU > 0 && leastAlongV > 0)) return false;
        const int m = piece.u.count - 1, n = piece.v.count - 1;
        if (m == 0 || n == 0) return true;
        double twist = 0;
        const auto rise = [&](int i, int j) { return mStore[piece.index(i + 1, j)] - mStore[piece.index(i, j)]; };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < m; ++i) twist = std::max(twist, std::abs(rise(i, j + 1) - rise(i, j)));
        return (m - 1) * leastAlongU * (n - 1) * leastAlongV > m * n * twist * twist;
    }

    /// A piece that only rises, or only falls, along a direction is lowest on one side, and becomes that side.
    static bool shrinkToLowSide(Piece& piece, Direction direction, Interval rises) {
        Line& line = piece.line(direction);
        if (line.count == 1 || (rises.lo < 0 && rises.hi > 0)) return false;
        Interval& range = piece.range[direction];
        // Only `start` and `count` change. The step still refers to the old layout, so the
        // remaining coefficients are read in place.
        if (rises.lo < 0) piece.start += (line.count - 1) * line.step;
        range.lo = range.hi = rises.lo < 0 ? range.hi : range.lo;
        line.count = 1;
        return true;
    }

    /// De Casteljau's scheme, into the store from `free` on.
    std::array<Piece, 2> halves(Piece piece, Direction direction, std::size_t free) {
        const std::size_t size = piece.u.count * piece.v.count;
        // Resizing may move the store, so pieces hold indices into it and not pointers.
        if (mStore.size() < free + 2 * size) mStore.resize(2 * (free + size));
        // Both halves are packed tightly whatever steps `piece` had, which is why reading and
        // writing use different steps below.
        Piece low{piece.range, free, {piece.u.count, 1}, {piece.v.count, piece.u.count}}, high = low;
        high.start += size;
        low.range[direction].hi = high.range[direction].lo = piece.range[direction].mid();
        const Line along = piece.line(direction), across = piece.line(other(direction));
        const int step = low.line(direction).step, stepAcross = low.line(other(direction)).step;
        for (int j = 0; j < across.count; ++j) {
            double work[kMostCoefficients];
            for (int i = 0; i < along.count; ++i) work[i] = mStore[piece.start + j * across.step + i * along.step];
            for (int last = along.count - 1; last >= 0; --last) {
                mStore[low.start + j * stepAcross + (along.count - 1 - last) * step] = work[0];
                mStore[high.start + j * stepAcross + last * step] = work[last];
                for (int i = 0; i < last; ++i) work[i] = 0.5 * (work[i] + work[i + 1]);
            }
        }
        return {low, high};
    }

    // The tests run from cheap to costly, and halving comes last. `free` is the first unused place
    // in the store; everything a piece still needs lies before it.
    std::optional<Vec2> visit(Piece piece, std::size_t free, int depth) {
        if (!(least(piece) < 0)) return {};
        if (const std::optional<Vec2> corner = negativeCorner(piece)) return corner;
        const Differences u = differences(piece, Direction::U), v = differences(piece, Direction::V);
        // A shrunken piece has new corners and differences, so it starts over. Each direction can
        // shrink only once, so the depth need not grow.
        if (shrinkToLowSide(piece, Direction::U, u.first) || shrinkToLowSide(piece, Direction::V, v.first))
            return visit(piece, free, depth);
        // In a convex piece a local minimum is the least value, and this one is known not to be
        // negative.
        if (mMinimum && piece.range.contains(*mMinimum) && isConvex(piece, u.second.lo, v.second.lo)) return {};
        if (depth >= deepest()) return {};

        ++mHalvings;
        // Halving along the stronger curvature brings the coefficients closer to the polynomial
        // soonest. A direction already shrunk to one coefficient has magnitude 0 or is ruled out
        // by its count.
        const bool alongV = piece.u.count == 1 || magnitudeOf(v.second) > magnitudeOf(u.second);
        std::array<Piece, 2> parts = halves(piece, alongV ? Direction::V : Direction::U, free);
        free += 2 * piece.u.count * piece.v.count;
        // Any valley runs through the known minimum, so that side comes last.
        if (mMinimum && parts[0].range.contains(*mMinimum)) std::swap(parts[0], parts[1]);
        const std::optional<Vec2> found = visit(parts[0], free, depth + 1);
        // The second half reuses the space behind `free`, because nothing from the first visit is
        // needed any more.
        return found ? found : visit(parts[1], free, depth + 1);
    }

    std::vector<double> mStore;
    std::optional<Vec2> mMinimum;
    int mHalvings = 0;
};

}  // namespace

// The v direction has degree 0, so the net has one row.
DistanceNet::DistanceNet(const Spline& spline, int span, const Vec3& target) : mRange{spline.basis.range(span), {}} {
    std::vector<Offset> points(spline.degree() + 1);
    for (int i = 0; i <= spline.degree(); ++i)
        points[i] = offsetOf(spline.coef(span - spline.degree() + i), spline.dim, spline.rational, target);
    toBezier(points.data(), 1, spline.basis, span);
    square(points, spline.degree(), 0, spline.rational, target);
}

DistanceNet::DistanceNet(const Surface& surface, int spanU, int spanV, const Vec3& target)
    : mRange{surface.u.range(spanU), surface.v.range(spanV)} {
    const int m = surface.u.degree, n = surface.v.degree;
    std::vector<Offset> points((m + 1) * (n + 1));
    for (int j = 0; j <= n; ++j) {
        Offset* row = &points[j * (m + 1)];
        for (int i = 0; i <= m; ++i)
            row[i] = offsetOf(surface.coef(spanU - m + i, spanV - n + j), surface.dim, surface.rational, target);
        toBezier(row, 1, surface.u, spanU);
    }
    // The rows are already in Bézier form along u; the columns follow with a step of one row.
    for (int i = 0; i <= m; ++i) toBezier(&points[i], m + 1, surface.v, spanV);
    square(points, m, n, surface.rational, target);
}

// In homogeneous form the target is multiplied by the weight before it is subtracted. Weight 2,
// point 3 and target 1 are stored as 6, and the offset is 6 - 2 = 4, twice the difference of 2.
DistanceNet::Offset DistanceNet::offsetOf(const double* coef, int dim, bool rational, const Vec3& target) {
    const double weight = rational ? coef[dim] : 1.0;
    return {Vec3::load(coef, dim) - weight * target, weight};
}

/// Knot insertion in place, first at the start of the span and then at its end.
void DistanceNet::toBezier(Offset* points, int step, const Basis& basis, int span) {
    const int degree = basis.degree;
    const double* knot = basis.knots.data() + span;
    const auto between = [&](int i, double share) {
        const Offset &a = points[i * step], &b = points[(i + 1) * step];
        return Offset{lerp(a.weighted, b.weighted, share), (1 - share) * a.weight + share * b.weight};
    };
    // Going upwards reads `points[i + 1]` before it is overwritten; the second pass goes downwards
    // for the same reason. That pass also counts on the first one, as its intervals start at
    // `knot[0]`.
    for (int round = 1; round < degree; ++round)
        for (int i = 0; i < degree - round; ++i)
            points[i * step] = between(i, Interval{knot[i + round - degree], knot[i + 1]}.fractionOf(knot[0]));
    for (int round = 1; round < degree; ++round)
        for (int i = degree; i > round; --i)
            points[i * step] = between(i - 1, Interval{knot[0], knot[i - round + 1]}.fractionOf(knot[1]));
}

/// With their binomials multiplied in, Bernstein coefficients multiply as those of powers do.
void DistanceNet::square(std::vector<Offset>& points, int degreeU, int degreeV, bool rational, const Vec3& target) {
    mCountU = 2 * degreeU + 1;
    mCountV = 2 * degreeV + 1;
    mNumerator.resize(mCountU * mCountV);
    // Without weights the denominator is the constant 1, whose Bernstein coefficients are all 1.
    mDenominator.resize(mNumerator.size(), rational ? 0.0 : 1.0);
    int places[(NK_MAX_DEGREE + 1) * (NK_MAX_DEGREE + 1)];
    double squaredReach = 0;
    for (int j = 0, a = 0; j <= degreeV; ++j) {
        for (int i = 0; i <= degreeU; ++i, ++a) {
            Offset& point = points[a];
            // This must read the point before the binomial is multiplied into it.
            squaredReach = std::max(squaredReach, squaredNorm(point.weighted) / (point.weight * point.weight));
            const double binomial = kBinomials[degreeU][i] * kBinomials[degreeV][j];
            point = {binomial * point.weighted, binomial * point.weight};
            // Adding two places adds their rows and columns separately: two columns sum to at most
            // `2 * degreeU`, which still fits in a row.
            places[a] = j * mCountU + i;
            const Offset twice{2 * point.weighted, 2 * point.weight};
            // Points up to `a` already carry their binomials. Each pair is met once, so the factor
            // is doubled unless a point meets itself.
            for (int b = 0; b <= a; ++b) {
                const Offset& factor = b < a ? twice : point;
                mNumerator[places[a] + places[b]] += dot(factor.weighted, points[b].weighted);
                if (rational) mDenominator[places[a] + places[b]] += factor.weight * points[b].weight;
            }
        }
    }
    for (int j = 0, k = 0; j < mCountV; ++j) {
        for (int i = 0; i < mCountU; ++i, ++k) {
            const double reciprocal = 1 / (kBinomials[2 * degreeU][i] * kBinomials[2 * degreeV][j]);
            mNumerator[k] *= reciprocal;
            if (rational) mDenominator[k] *= reciprocal;
        }
    }
    mRounding = 4e-15 * norm(target);
    mSquaredRounding = 1e-14 * squaredReach;
}

// The margins make the level larger, so rounding can cause a needless search but not the loss of a
// nearer point. A NaN coefficient also gives false.
bool DistanceNet::staysBeyond(double distance) const {
    const double level = (distance + mRounding) * (distance + mRounding) + mSquaredRounding;
    for (std::size_t k = 0; k < mNumerator.size(); ++k)
        if (!(mNumerator[k] > level * mDenominator[k])) return false;
    return true;
}

Vec2 DistanceNet::likelyNearest() const {
    int least = 0;
    // Cross-multiplying compares the quotients without dividing, which holds for positive
    // denominators.
    for (int k = 1; k < mCountU * mCountV; ++k)
        if (mNumerator[k] * mDenominator[least] < mNumerator[least] * mDenominator[k]) least = k;
    // It lies just inside the span, because a derivative that vanishes at the end would hold a descent there.
    const auto fraction = [](int index, int count) {
        // Of 7 coefficients, index 3 gives 0.5 and index 0 gives 0.001. The inner maximum avoids 0
        // / 0 for a single coefficient.
        return std::clamp(index / std::max(count - 1.0, 1.0), 1e-3, 1 - 1e-3);
    };
    return mRange.at(fraction(least % mCountU, mCountU), fraction(least / mCountU, mCountV));
}

std::optional<Vec2> DistanceNet::findNearer(double distance, Vec2 minimum, double minimumDistance) const {
    const double clear = std::max(distance - mRounding, 0.0);
    const double level = clear * clear - mSquaredRounding;
    // At a distance within rounding of 0, nothing can be nearer by more than rounding.
    if (!(level > 0)) return {};
    std::vector<double> excess(mNumerator.size());
    for (std::size_t k = 0; k < excess.size(); ++k) excess[k] = mNumerator[k] - level * mDenominator[k];
    // Only at this distance is a minimum of the quotient one of the excess too.
    const double tie = distance + mRounding;
    const bool tied = minimumDistance * minimumDistance <= tie * tie + mSquaredRounding;
    return NegativeSearch(std::move(excess), tied ? std::optional(minimum) : std::nullopt)
        .run(mRange, mCountU, mCountV);
}

}  // namespace nk
