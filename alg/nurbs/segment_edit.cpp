/*
 * Reshapes one segment of a rational B-spline curve by moving its control points, so that one
 * chosen derivative at a parameter changes by a given vector while up to two others stay put.
 * smCurve tabulates the basis derivatives at the parameter, smConstraints picks the derivatives,
 * and preprocessing turns both into one factor per control point. smTranslate applies these
 * factors to the caller's own control points; scaling and rotating are reduced to a translation.
 * Preprocessing needs a curve first and runs again after a new curve or new constraints.
 */
#include <quillory/segment_edit.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <numeric>

namespace {

// Success must stay 0, because the functions below test a returned code as a condition to pass
// failures on.
enum Code : std::int32_t {
    kSuccess,
    kBadHandle,
    kNoCurve,
    kBadKnots,
    kEmptySegment,
    kOutsideSegment,
    kBadPoints,
    kBadOrder,
    kTooManyConstraints,
    kScalingPosition,
    kBadAxis,
    kRotatingPosition
};

constexpr int kMaxOrder = 32;
constexpr int kMaxConstraints = 3;
// Serves both as the widest knot span still treated as empty and as the determinant up to which
// constraints count as dependent.
constexpr double kNegligible = 1e-9;

/// One number per control point; zero beyond the segment's order.
using Row = std::array<double, kMaxOrder>;
using ConstraintRows = std::array<Row, kMaxConstraints>;
using Vector = std::array<double, 3>;

}  // namespace

struct SmSegment {
    int order = 0;
    // Borrowed from the caller: the addresses are kept, so the arrays must outlive the editing.
    // Each holds three coordinates, not multiplied by the weight, and then the weight.
    std::array<double*, kMaxOrder> points{};
    std::array<Row, kMaxOrder> basis{};  ///< Row r: the r-th derivatives of the rational basis functions.
    Vector editedValue{};
    int constraintCount = 1;
    std::array<int, kMaxConstraints> constraints{};  ///< The held derivatives, then the edited one.
    Row moveFactors{};
    bool hasCurve = false;
    // Tells that moveFactors and editedValue match the curve and the constraints; smCurve and
    // smConstraints clear it.
    bool prepared = false;
    const SmSegment* self = nullptr;
    int freeCount = 0;

    int editedOrder() const { return constraints[constraintCount - 1]; }
};

namespace {

// A byte copy of a segment fails this test, since its self still points to the source.
bool isValid(SmHandle handle) { return handle && handle->self == handle; }

double dot(const Row& a, const Row& b) { return std::inner_product(a.begin(), a.end(), b.begin(), 0.0); }

/// One derivative of the B-splines that are non-zero on the segment.
Row splineDerivatives(const double* knots, int order, double t, int derivative) {
    Row values{1.0};
    // Each pass raises the degree by one, and the last `derivative` passes use the differentiated
    // recurrence. With order 2, knots 0, 0, 1, 1 and t = 0.25, the single pass gives 0.75 and
    // 0.25, or -1 and 1 for the first derivative.
    for (int p = 1; p < order; ++p) {
        const bool differentiate = p >= order - derivative;
        double carried = 0;
        for (int j = 0; j < p; ++j) {
            const double low = knots[order - p + j];
            const double high = knots[order + j];
            // The divisor is positive: low is at most the segment's start, high at least its end,
            // and smCurve rejects an empty span.
            const double share = values[j] / (high - low);
            values[j] = carried + share * (differentiate ? -p : high - t);
            carried = share * (differentiate ? p : t - low);
        }
        values[p] = carried;
    }
    return values;
}

/// Leibniz's rule on R W = w N, solved for each derivative of R in turn.
void buildBasis(SmSegment& segment, const double* knots, double t) {
    Row weights{};
    for (int j = 0; j < segment.order; ++j) weights[j] = segment.points[j][3];

    Row weightDerivatives{};
    // Rows must be built in ascending order, as row r subtracts terms of the rows before it.
    // weightDerivatives[r] must also be set before the inner loop reads it at i = r.
    for (int r = 0; r < segment.order; ++r) {
        const Row splines = splineDerivatives(knots, segment.order, t, r);
        weightDerivatives[r] = dot(weights, splines);
        for (int j = 0; j < segment.order; ++j) {
            double numerator = weights[j] * splines[j];
            std::int64_t binomial = r;
            for (int i = 1; i <= r; ++i) {
                numerator -= static_cast<double>(binomial) * weightDerivatives[i] * segment.basis[r - i][j];
                // Steps from one binomial coefficient to the next without remainder, e.g. 4, 6, 4,
                // 1 for r = 4. At r = 31 the product reaches about 4.8e9 before the division, too
                // much for 32 bits.
                binomial = binomial * (r - i) / (i + 1);
            }
            segment.basis[r][j] = numerator / weightDerivatives[0];
        }
    }
}

Vector derivativeOf(const SmSegment& segment, int order) {
    Vector sum{};
    // An order at or past the segment's own gives a zero vector instead of reading beyond the
    // filled basis rows.
    for (int j = 0; order < segment.order && j < segment.order; ++j)
        for (int k = 0; k < 3; ++k) sum[k] += segment.basis[order][j] * segment.points[j][k];
    return sum;
}

void freeze(ConstraintRows& rows, int column) {
    for (Row& row : rows) row[column] = 0;
}

/// Freezes the columns whose magnitudes come first in lexicographic order, the lower index first among equals.
void freezeLeastInfluential(ConstraintRows& rows, int order, int count) {
    constexpr double kTooInfluential = 1e8;
    std::array<bool, kMaxOrder> frozen{};
    // A count of zero or less freezes nothing. Columns already zeroed by the caller compare
    // lowest, so they are picked first and use up part of the count.
    for (int pass = 0; pass < std::min(count, order); ++pass) {
        Vector least{kTooInfluential, kTooInfluential, kTooInfluential};
        int candidate = -1;
        for (int j = 0; j < order; ++j) {
            const Vector influence{std::abs(rows[0][j]), std::abs(rows[1][j]), std::abs(rows[2][j])};
            if (!frozen[j] && influence < least) {
                least = influence;
                candidate = j;
            }
        }
        if (candidate < 0) return;
        frozen[candidate] = true;
        freeze(rows, candidate);
    }
}

/// The shortest x with product 1 on the last of the `count` rows and 0 on the others; zero when they are dependent.
Row leastMove(const ConstraintRows& rows, int count) {
    const auto gram = [&](int a, int b) { return dot(rows[a], rows[b]); };
    // The move is a combination of the rows, with the last column of the inverse Gram matrix as
    // coefficients. A single row (0.5, 0.5) has the Gram value 0.5, so the move is (1, 1), whose
    // product with the row is 1. Frozen columns are zero in each row and so stay zero in the move.
    Vector cofactors{1, 0, 0};
    if (count == 2)
        cofactors = {-gram(0, 1), gram(0, 0), 0};
    else if (count == 3)
        cofactors = {gram(1, 2) * gram(0, 1) - gram(1, 1) * gram(0, 2),
                     gram(0, 2) * gram(0, 1) - gram(1, 2) * gram(0, 0),
                     gram(1, 1) * gram(0, 0) - gram(0, 1) * gram(0, 1)};
    double determinant = 0;
    for (int i = 0; i < count; ++i) determinant += cofactors[i] * gram(i, count - 1);

    Row move{};
    if (std::abs(determinant) <= kNegligible) return move;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < kMaxOrder; ++j) move[j] += cofactors[i] / determinant * rows[i][j];
    return move;
}

std::int32_t moveTo(SmHandle handle, const Vector& target) {
    const Vector& value = handle->editedValue;
    return smTranslate(handle, target[0] - value[0], target[1] - value[1], target[2] - value[2]);
}

// Callers need this before they compute a target, because editedValue is stale until preprocessing
// has run.
std::int32_t prepareDerivativeMove(SmHandle handle, Code whenPosition) {
    if (!isValid(handle)) return kBadHandle;
    return handle->editedOrder() == 0 ? static_cast<std::int32_t>(whenPosition) : smPreprocess(handle);
}

}  // namespace

SmHandle smCreate(std::int16_t degree) {
    void* memory = degree >= 1 && degree < kMaxOrder ? std::malloc(sizeof(SmSegment)) : nullptr;
    if (!memory) return nullptr;
    auto* segment = new (memory) SmSegment;
    // With freeCount equal to the order, preprocessing freezes no columns of its own accord.
    segment->order = segment->freeCount = degree + 1;
    segment->self = segment;
    return segment;
}

std::int32_t smDestroy(SmHandle handle) {
    if (!isValid(handle)) return kBadHandle;
    handle->self = nullptr;
    std::free(handle);
    return kSuccess;
}

std::int32_t smCurve(SmHandle handle, const double* knots, double* const* points, double t) {
    if (!isValid(handle)) return kBadHandle;
    const int order = handle->order;
    // Reads 2 * order knots, of which the middle two bound the segment: for degree 3, knots[3] and
    // knots[4] out of 8.
    if (!knots || !std::is_sorted(knots, knots + order + order)) return kBadKnots;
    if (knots[order] - knots[order - 1] <= kNegligible) return kEmptySegment;
    if (t < knots[order - 1] || t > knots[order]) return kOutsideSegment;
    if (!points || std::count(points, points + order, nullptr) > 0) return kBadPoints;
    // The checks all come before this line, so a rejected call leaves the previous curve in place.
    std::copy_n(points, order, handle->points.begin());
    buildBasis(*handle, knots, t);
    handle->hasCurve = true;
    handle->prepared = false;
    return kSuccess;
}

std::int32_t smConstraints(SmHandle handle, std::int16_t order, std::int32_t heldMask) {
    if (!isValid(handle)) return kBadHandle;
    if (order < 0 || order >= handle->order) return kBadOrder;
    // Computed in 64 bits because the order may be 32, and shifting a 32-bit value that far is
    // undefined.
    const std::uint64_t existing = (std::uint64_t{1} << handle->order) - 1;
    // Drops bits for derivatives the segment lacks and the edited one itself. With order 4, edited
    // derivative 2 and mask 23, this leaves 3: derivatives 0 and 1 are held and the constraints
    // become 0, 1, 2.
    std::uint64_t held = static_cast<std::uint32_t>(heldMask) & existing & ~(std::uint64_t{1} << order);
    if (std::popcount(held) >= kMaxConstraints) return kTooManyConstraints;
    int count = 0;
    for (; held; held &= held - 1) handle->constraints[count++] = std::countr_zero(held);
    handle->constraints[count] = order;
    handle->constraintCount = count + 1;
    handle->prepared = false;
    return kSuccess;
}

std::int32_t smExtraCVs(SmHandle handle, std::int16_t count) {
    if (!isValid(handle)) return kBadHandle;
    handle->freeCount = count;
    return kSuccess;
}

std::int32_t smPreprocess(SmHandle handle) { return smPreprocessAlternate(handle, 0, nullptr); }

std::int32_t smPreprocessAlternate(SmHandle handle, std::int16_t count, const std::int16_t* frozen) {
    if (!isValid(handle) || (count > 0 && !frozen)) return kBadHandle;
    // A prepared segment keeps its factors, so `frozen` has no effect until a new curve or new
    // constraints arrive.
    if (handle->prepared) return kSuccess;
    if (!handle->hasCurve) return kNoCurve;

    SmSegment& segment = *handle;
    ConstraintRows rows{};
    for (int i = 0; i < segment.constraintCount; ++i) rows[i] = segment.basis[segment.constraints[i]];
    for (int i = 0; i < count; ++i)
        if (frozen[i] >= 0 && frozen[i] < segment.order) freeze(rows, frozen[i]);
    // Leaves as many movable columns as there are constraints, plus freeCount. With order 4, one
    // constraint and a freeCount of 0, three columns are frozen and a single control point moves.
    freezeLeastInfluential(rows, segment.order, segment.order - segment.freeCount - segment.constraintCount);
    segment.moveFactors = leastMove(rows, segment.constraintCount);
    segment.editedValue = derivativeOf(segment, segment.editedOrder());
    segment.prepared = true;
    return kSuccess;
}

std::int32_t smInitialize(SmHandle handle, const double* knots, double* const* points, double t, std::int16_t order) {
    return smInitializeAlternate(handle, knots, points, t, order, 0, nullptr);
}

std::int32_t smInitializeAlternate(SmHandle handle, const double* knots, double* const* points, double t,
                                   std::int16_t order, std::int16_t count, const std::int16_t* frozen) {
    // Must come first: it checks the handle before the order is read from it, and clears
    // `prepared` so that the frozen list counts. If a later step fails, the new curve stays set.
    if (const std::int32_t code = smCurve(handle, knots, points, t)) return code;
    if (order < 0 || order >= handle->order) return kBadOrder;
    // Holds each derivative below the edited one: order 2 gives mask 3, position and first
    // derivative. Order 3 would hold three and is refused by smConstraints.
    const auto lowerOrders = static_cast<std::int32_t>((std::uint32_t{1} << order) - 1);
    if (const std::int32_t code = smConstraints(handle, order, lowerOrders)) return code;
    return smPreprocessAlternate(handle, count, frozen);
}

std::int32_t smDerivative(SmHandle handle, std::int16_t order, double out[3]) {
    if (!isValid(handle) || !out) return kBadHandle;
    if (order < 0) return kBadOrder;
    if (!handle->hasCurve) return kNoCurve;
    std::copy_n(derivativeOf(*handle, order).begin(), 3, out);
    return kSuccess;
}

std::int32_t smTranslate(SmHandle handle, double dx, double dy, double dz) {
    if (const std::int32_t code = smPreprocess(handle)) return code;
    const Vector offset{dx, dy, dz};
    for (int k = 0; k < 3; ++k) {
        // The weights are left alone, so the basis and the factors stay valid for further moves
        // without preprocessing again.
        for (int j = 0; j < handle->order; ++j) handle->points[j][k] += handle->moveFactors[j] * offset[k];
        handle->editedValue[k] += offset[k];
    }
    return kSuccess;
}

std::int32_t smScale(SmHandle handle, double sx, double sy, double sz) {
    if (const std::int32_t code = prepareDerivativeMove(handle, kScalingPosition)) return code;
    const Vector& value = handle->editedValue;
    return moveTo(handle, {sx * value[0], sy * value[1], sz * value[2]});
}

std::int32_t smRotate(SmHandle handle, std::int32_t axis, double degrees) {
    if (const std::int32_t code = prepareDerivativeMove(handle, kRotatingPosition)) return code;
    if (axis < 0 || axis > 2) return kBadAxis;
    // Axis 0 turns y towards z, axis 1 turns x towards z and axis 2 turns x towards y. For axis 2
    // and 90 degrees, (1, 0, 0) becomes (0, 1, 0) up to rounding.
    const int from = axis == 0 ? 1 : 0;
    const int towards = axis == 2 ? 1 : 2;
    const double angle = degrees * std::numbers::pi / 180;
    const Vector& value = handle->editedValue;
    // A copy is needed, since both rotated components are computed from the old values.
    Vector target = value;
    target[from] = value[from] * std::cos(angle) - value[towards] * std::sin(angle);
    target[towards] = value[from] * std::sin(angle) + value[towards] * std::cos(angle);
    return moveTo(handle, target);
}
