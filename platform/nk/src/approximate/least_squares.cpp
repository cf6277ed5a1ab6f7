#include "approximate/least_squares.h"

#include <nk/fitter.h>

#include "approximate/PointSystem.h"

#include <algorithm>

namespace nk {
namespace {

/// The span that holds `t`, found from `near`, the span of the sample before, when it holds it too.
int spanNear(const Basis& basis, double t, int near) {
    const bool holds = near >= basis.degree && basis.knots[near] <= t && t < basis.knots[near + 1];
    return holds ? near : basis.findSpan(t);
}

/// The control point through which the curve passes at `t`, or -1, given the span that holds `t`.
int pointAtKnot(const Basis& basis, double t, int span) {
    if (t == basis.domain().hi) return basis.count() - 1;
    const int index = span - basis.degree;
    return basis.knots[index + 1] == t ? index : -1;
}

/// Points of this many values are summed per span too.
constexpr int kSummedDim = 3;
using Products = double[NK_MAX_DEGREE + 1][NK_MAX_DEGREE + 1];
using PointSums = double[NK_MAX_DEGREE + 1][kSummedDim];

/// Adds the products of one sample's basis values, and with `point` those of the values and the point.
/// `Order` is an int, or an integral constant with which the loops unroll.
template <class Order>
void addProducts(Order order, const double* values, const double* point, Products& sums, PointSums& points) {
    for (int a = 0; a < order; ++a) {
        for (int b = 0; b < order; ++b) sums[a][b] += values[a] * values[b];
        if (point)
            for (int c = 0; c < kSummedDim; ++c) points[a][c] += values[a] * point[c];
    }
}

/// Each derivative at a clamped end decides one more control point.
void holdDerivatives(PointSystem& system, const Basis& basis, bool atStart, std::span<const double> derivatives,
                     int dim) {
    const int orders = static_cast<int>(derivatives.size()) / dim;
    const double t = atStart ? basis.domain().lo : basis.domain().hi;
    const int span = basis.findSpan(t);
    const auto local = [&](int inward) { return atStart ? inward : basis.degree - inward; };
    BasisValues values;
    basis.evaluate(span, t, orders, values);
    for (int order = 1; order <= orders; ++order) {
        std::vector<double> point(derivatives.begin() + (order - 1) * dim, derivatives.begin() + order * dim);
        for (int k = 0; k < order; ++k)
            nk_V_peq(point.data(), -values[order][local(k)], system.value(span - basis.degree + local(k)), dim);
        nk_V_aA(1 / values[order][local(order)], point.data(), point.data(), dim);
        system.hold(span - basis.degree + local(order), point.data());
    }
}

}  // namespace

Spline leastSquares(const Basis& basis, bool periodic, const Samples& samples, std::span<const double> startDerivatives,
                    std::span<const double> endDerivatives, std::vector<double>* fitted) {
    const int dim = samples.dim;
    const std::size_t size = samples.parameters.size();
    if (!basis.valid() || dim < 1 || size == 0 || samples.values.size() != size * dim) return {};

    // Offsets from the first sample lose no digits far from the origin, and leave a constant exactly constant.
    std::vector<double> scratch(dim);
    const auto offset = [&](std::size_t index) {
        const double* const value = samples.at(index);
        const double* const first = samples.at(0);
        for (int c = 0; c < dim; ++c) scratch[c] = value[c] - first[c];
        return scratch.data();
    };
    const int unknowns = periodic ? basis.spans() : basis.count();
    PointSystem system(unknowns, dim);
    std::vector<const double*> exact(unknowns);
    if (!periodic && basis.isClamped()) {
        int span = -1;
        for (std::size_t k = 0; k < size; ++k) {
            span = spanNear(basis, samples.parameters[k], span);
            if (const int index = pointAtKnot(basis, samples.parameters[k], span); index >= 0) {
                system.hold(index, offset(k));
                exact[index] = samples.at(k);
            }
        }
        holdDerivatives(system, basis, true, startDerivatives, dim);
        holdDerivatives(system, basis, false, endDerivatives, dim);
    }

    // The samples of one span add to the same entries of the matrix, and points of three values to the same right
    // sides: they are summed on the stack, and each run of samples in one span adds its sums once.
    const int order = basis.degree + 1;
    const bool sumPoints = dim == kSummedDim;
    const auto unknownOf = [&](int span, int local) { return (span - basis.degree + local) % unknowns; };
    Products sums;
    PointSums points;
    int summedSpan = -1;
    const auto addSums = [&] {
        for (int a = 0; a < order && summedSpan >= 0; ++a) {
            for (int b = 0; b < order; ++b)
                system.addLeft(unknownOf(summedSpan, a), unknownOf(summedSpan, b), sums[a][b]);
            if (sumPoints) system.addRight(unknownOf(summedSpan, a), 1, points[a]);
        }
    };
    // Kept for the fitted values.
    std::vector<int> spans;
    std::vector<double> weights;
    if (fitted) {
        spans.reserve(size);
        weights.reserve(size * order);
    }
    for (std::size_t k = 0; k < size; ++k) {
        const double t = periodic ? basis.domain().wrap(samples.parameters[k]) : samples.parameters[k];
        const int span = spanNear(basis, t, summedSpan);
        BasisValues values;
        basis.evaluate(span, t, 0, values);
        if (fitted) {
            spans.push_back(span);
            weights.insert(weights.end(), values[0], values[0] + order);
        }
        if (span != summedSpan) {
            addSums();
            summedSpan = span;
            for (int a = 0; a < order; ++a) {
                std::fill_n(sums[a], order, 0.0);
                std::fill_n(points[a], kSummedDim, 0.0);
            }
        }
        const double* target = offset(k);
        if (!sumPoints)
            for (int a = 0; a < order; ++a) system.addRight(unknownOf(span, a), values[0][a], target);
        if (order == 4)
            addProducts(std::integral_constant<int, 4>{}, values[0], sumPoints ? target : nullptr, sums, points);
        else
            addProducts(order, values[0], sumPoints ? target : nullptr, sums, points);
    }
    addSums();
    if (!system.solve()) return {};

    Spline spline(basis, dim);
    spline.form = periodic ? NK_PERIODIC : NK_OPEN;
    for (int i = 0; i < spline.count(); ++i) {
        if (exact[i % unknowns])
            nk_V_copy(exact[i], spline.coef(i), dim);
        else
            nk_V_ApbB(samples.at(0), 1, system.value(i % unknowns), spline.coef(i), dim);
    }
    if (fitted) {
        fitted->assign(size * dim, 0.0);
        for (std::size_t k = 0; k < size; ++k) {
            double* const value = fitted->data() + k * dim;
            for (int a = 0; a < order; ++a) {
                const double* const coef = spline.coef(spans[k] - basis.degree + a);
                for (int c = 0; c < dim; ++c) value[c] += weights[k * order + a] * coef[c];
            }
        }
    }
    return spline;
}

Spline fitSamples(const Basis& basis, bool periodic, std::span<const double> parameters, std::span<const double> values,
                  int dim) {
    return leastSquares(basis, periodic, {parameters, values, dim}, {}, {});
}

std::vector<double> valuesAt(const Spline& spline, std::span<const double> parameters) {
    const int dim = spline.dim;
    std::vector<double> result(parameters.size() * dim);
    double* value = result.data();
    int span = -1;
    for (const double t : parameters) {
        span = spanNear(spline.basis, t, span);
        BasisValues weights;
        spline.basis.evaluate(span, t, 0, weights);
        for (int i = 0; i <= spline.degree(); ++i) {
            const double* const coef = spline.coef(span - spline.degree() + i);
            for (int c = 0; c < dim; ++c) value[c] += weights[0][i] * coef[c];
        }
        value += dim;
    }
    return result;
}

}  // namespace nk
