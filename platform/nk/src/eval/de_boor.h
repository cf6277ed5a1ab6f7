#pragma once

// The arithmetic of evaluation, shared by the records and the values.

#include <nk/Basis.h>
#include <nk/Lanes.h>

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace nk {

/// Takes the `degree` functions of degree - 1 in `values` to the degree + 1 functions of `degree` at `t`.
/// `knot[0]` and `knot[1]` bound the span. At a knot the ratios are exactly 0 or 1, so clamped ends are exact.
/// `T` is a double, or `Lanes` that evaluate two bases of one degree at once.
template <class T>
inline void raiseValues(const T* knot, int degree, T t, T* values) {
    T carried = filled<T>(0);
    for (int j = 0; j < degree; ++j) {
        const T lo = knot[j + 1 - degree];
        const T ratio = (t - lo) / (knot[j + 1] - lo);
        const T value = values[j];
        values[j] = carried + (1.0 - ratio) * value;
        carried = ratio * value;
    }
    values[degree] = carried;
}

/// The same step, which differentiates once.
template <class T>
inline void raiseDerivatives(const T* knot, int degree, T* values) {
    T carried = filled<T>(0);
    for (int j = 0; j < degree; ++j) {
        const T slope = static_cast<double>(degree) * values[j] / (knot[j + 1] - knot[j + 1 - degree]);
        values[j] = carried - slope;
        carried = slope;
    }
    values[degree] = carried;
}

/// `BasisValues` of doubles or `Lanes`.
template <class T>
using BasisOf = T[kMaxDerivative + 1][NK_MAX_DEGREE + 1];

/// `Degree` is an int, or an integral constant with which the loops unroll.
template <int Order, class T, class Degree>
inline void evaluateBasisOf(const T* knot, Degree degree, T t, BasisOf<T>& values) {
    values[0][0] = filled<T>(1);
    for (int order = degree + 1; order <= Order; ++order)
        for (int j = 0; j <= degree; ++j) values[order][j] = filled<T>(0);
    const int highestOrder = std::min<int>(Order, degree);
    for (int step = 1; step <= degree; ++step) {
        const int lowestOrder = degree - step + 1;
        if (lowestOrder <= Order)
            for (int j = 0; j < step; ++j) values[lowestOrder][j] = values[0][j];
        for (int order = lowestOrder; order <= highestOrder; ++order) raiseDerivatives(knot, step, values[order]);
        raiseValues(knot, step, t, values[0]);
    }
}

using Cubic = std::integral_constant<int, 3>;

template <int Order, class T>
inline void evaluateBasis(const T* knot, Cubic degree, T t, BasisOf<T>& values) {
    evaluateBasisOf<Order>(knot, degree, t, values);
}

/// Degrees below this have loops of constant length. Fillets and blends often reach degree 9 or more.
inline constexpr int kUnrolledDegrees = 12;

template <int Order, class T, int Degree>
void evaluateBasisOfDegree(const T* knot, T t, BasisOf<T>& values) {
    evaluateBasisOf<Order>(knot, std::integral_constant<int, Degree>{}, t, values);
}

template <int Order, class T, int... Degrees>
constexpr auto basisEvaluators(std::integer_sequence<int, Degrees...>) {
    return std::array{&evaluateBasisOfDegree<Order, T, Degrees>...};
}

template <int Order, class T>
void evaluateBasis(const T* knot, int degree, T t, BasisOf<T>& values) {
    static constexpr auto kEvaluators = basisEvaluators<Order, T>(std::make_integer_sequence<int, kUnrolledDegrees>{});
    if (degree >= 0 && degree < kUnrolledDegrees) return kEvaluators[degree](knot, t, values);
    evaluateBasisOf<Order>(knot, degree, t, values);
}

/// Calls `function` with `order`, limited to `Highest`, as an integral constant.
template <int Highest, class Function>
auto withOrder(int order, Function&& function) {
    if constexpr (Highest == 0)
        return function(std::integral_constant<int, 0>{});
    else
        return order >= Highest ? function(std::integral_constant<int, Highest>{})
                                : withOrder<Highest - 1>(order, function);
}

/// One direction of the span to evaluate.
struct SpanKnots {
    const double* knot;  ///< Valid from 1 - degree to degree.
    int degree;
    double t;
};

/// How to read up to three coordinates of a control point, from `offset` on.
struct CvLayout {
    int dim;
    int rationality;
    int offset = 0;
};

/// The usual layout, known at compile time.
struct SpaceLayout {
    static constexpr int dim = 3;
    static constexpr int offset = 0;
    int rationality;
};

/// A sum of control points in homogeneous space; without `Rational` the weight is not kept.
template <bool Rational>
class Homogeneous {
public:
    /// What a control point is multiplied by.
    using Factor = double;

    template <class Layout>
    static Homogeneous read(const double* cv, const Layout& layout) {
        const Vec3 point = Vec3::load(cv + layout.offset, layout.dim - layout.offset);
        if constexpr (!Rational) return {point};
        const double weight = cv[layout.dim];
        return {layout.rationality > 0 ? weight * point : point, weight};
    }

    Homogeneous times(double factor) const { return {factor * mPoint, factor * mWeight}; }

    void add(double factor, const Homogeneous& term) {
        mPoint += factor * term.mPoint;
        if constexpr (Rational) mWeight += factor * term.mWeight;
    }

    Vec3 point() const { return mPoint; }
    double weight() const { return mWeight; }

    Homogeneous() = default;

private:
    Homogeneous(const Vec3& point, double weight = 0) : mPoint(point), mWeight(weight) {}

    Vec3 mPoint;
    double mWeight = 0;
};

/// `Homogeneous` of three coordinates, x and y in one pair of lanes, z and the weight in the other. Each lane does
/// what `Homogeneous` does to its coordinate, so that both give the same bits.
template <bool Rational>
class SpaceHomogeneous {
public:
    /// The factor in both lanes.
    using Factor = Lanes;

    static SpaceHomogeneous read(const double* cv, const SpaceLayout& layout) {
        const Lanes xy = loadLanes(cv);
        if constexpr (!Rational) return {xy, Lanes{cv[2], 0}};
        const Lanes zw = loadLanes(cv + 2);
        if (layout.rationality <= 0) return {xy, zw};
        const double weight = zw[1];
        return {weight * xy, Lanes{weight, 1} * zw};
    }

    SpaceHomogeneous times(Lanes factor) const { return {factor * mXy, factor * mZw}; }

    void add(Lanes factor, const SpaceHomogeneous& term) {
        mXy += factor * term.mXy;
        mZw += factor * term.mZw;
    }

    Vec3 point() const { return {mXy[0], mXy[1], mZw[0]}; }
    double weight() const { return mZw[1]; }

    SpaceHomogeneous() = default;

private:
    SpaceHomogeneous(Lanes xy, Lanes zw) : mXy(xy), mZw(zw) {}

    Lanes mXy{}, mZw{};
};

/// The sum that reads control points of `Layout`.
template <bool Rational, class Layout>
struct SumOf {
    using type = Homogeneous<Rational>;
};

template <bool Rational>
struct SumOf<Rational, SpaceLayout> {
    using type = SpaceHomogeneous<Rational>;
};

template <bool Rational, class Layout>
using Sum = typename SumOf<Rational, Layout>::type;

/// A cursor over control points has `cv()` and `nextU()`, and on a surface `nextV()`.
template <int Order, class Cursor, class Layout, class Degree, class Sum>
inline void sumRow(Cursor cursor, const Layout& layout, Degree degree, const BasisOf<typename Sum::Factor>& basis,
                   Sum (&sums)[Order + 1]) {
    const Sum first = Sum::read(cursor.cv(), layout);
    for (int order = 0; order <= Order; ++order) sums[order] = first.times(basis[order][0]);
    for (int i = 1; i <= degree; ++i) {
        cursor.nextU();
        const Sum cv = Sum::read(cursor.cv(), layout);
        for (int order = 0; order <= Order; ++order) sums[order].add(basis[order][i], cv);
    }
}

template <int Order, bool Rational, class Cursor>
CurvePoint curvePoint(const SpanKnots& span, Cursor cursor, const CvLayout& layout) {
    BasisValues basis;
    evaluateBasis<Order>(span.knot, span.degree, span.t, basis);
    Homogeneous<Rational> sums[Order + 1];
    sumRow<Order>(cursor, layout, span.degree, basis, sums);

    constexpr double kBinomial[4][4] = {{1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}};
    Vec3 d[kMaxDerivative + 1];
    for (int order = 0; order <= Order; ++order) {
        d[order] = sums[order].point();
        if constexpr (Rational) {
            for (int k = 1; k <= order; ++k) d[order] -= kBinomial[order][k] * sums[k].weight() * d[order - k];
            d[order] = d[order] / sums[0].weight();
        }
    }
    return {d[0], d[1], d[2], d[3]};
}

/// The bases of both directions of a surface as factors of control points; those of equal degrees in the two lanes at
/// once.
template <int Order, class Factor, class Degree>
inline void surfaceBasis(const SpanKnots& u, const SpanKnots& v, Degree degreeU, Degree degreeV,
                         BasisOf<Factor>& basisU, BasisOf<Factor>& basisV) {
    const auto spread = [](const auto& from, BasisOf<Factor>& to, int degree) {
        for (int order = 0; order <= Order; ++order)
            for (int j = 0; j <= degree; ++j) to[order][j] = filled<Factor>(from(order, j));
    };
    if (degreeU != degreeV) {
        if constexpr (std::is_same_v<Factor, double>) {
            evaluateBasis<Order>(u.knot, degreeU, u.t, basisU);
            evaluateBasis<Order>(v.knot, degreeV, v.t, basisV);
        } else {
            BasisValues alongU, alongV;
            evaluateBasis<Order>(u.knot, degreeU, u.t, alongU);
            evaluateBasis<Order>(v.knot, degreeV, v.t, alongV);
            spread([&](int order, int j) { return alongU[order][j]; }, basisU, degreeU);
            spread([&](int order, int j) { return alongV[order][j]; }, basisV, degreeV);
        }
        return;
    }
    const Degree degree = degreeU;
    Lanes knots[2 * NK_MAX_DEGREE];
    for (int k = 1 - degree; k <= degree; ++k) knots[k + degree - 1] = Lanes{u.knot[k], v.knot[k]};
    BasisOf<Lanes> both;
    evaluateBasis<Order>(knots + degree - 1, degree, Lanes{u.t, v.t}, both);
    spread([&](int order, int j) { return both[order][j][0]; }, basisU, degree);
    spread([&](int order, int j) { return both[order][j][1]; }, basisV, degree);
}

/// The sums over the rows of control points of one span, each row already summed across u, and the point they make.
template <int Order, bool Rational, class Total>
struct SpanSums {
    Total s, su, sv, suu, suv, svv;

    /// Adds one row, weighed by its function in v and that function's derivatives, `inV[k]`. `row[k]` is the row's
    /// sum for derivative k in u.
    void add(const typename Total::Factor* inV, const Total* row) {
        s.add(inV[0], row[0]);
        if constexpr (Order >= 1) {
            su.add(inV[0], row[1]);
            sv.add(inV[1], row[0]);
        }
        if constexpr (Order >= 2) {
            suu.add(inV[0], row[2]);
            suv.add(inV[1], row[1]);
            svv.add(inV[2], row[0]);
        }
    }

    SurfacePoint point() const {
        SurfacePoint p{s.point(), su.point(), sv.point(), suu.point(), suv.point(), svv.point()};
        if constexpr (Rational) {
            const double inverse = 1 / s.weight();
            p.point = p.point / s.weight();
            if constexpr (Order >= 1) {
                p.du = inverse * (p.du - su.weight() * p.point);
                p.dv = inverse * (p.dv - sv.weight() * p.point);
            }
            if constexpr (Order >= 2) {
                p.duu = inverse * (p.duu - 2 * su.weight() * p.du - suu.weight() * p.point);
                p.duv = inverse * (p.duv - su.weight() * p.dv - sv.weight() * p.du - suv.weight() * p.point);
                p.dvv = inverse * (p.dvv - 2 * sv.weight() * p.dv - svv.weight() * p.point);
            }
        }
        return p;
    }
};

template <int Order, bool Rational, class Degree, class Cursor, class Layout>
SurfacePoint surfacePoint(const SpanKnots& u, const SpanKnots& v, Degree degreeU, Degree degreeV, Cursor cursor,
                          const Layout& layout) {
    using Total = Sum<Rational, Layout>;
    BasisOf<typename Total::Factor> basisU, basisV;
    surfaceBasis<Order>(u, v, degreeU, degreeV, basisU, basisV);
    SpanSums<Order, Rational, Total> sums;
    for (int j = 0; j <= degreeV; ++j) {
        if (j > 0) cursor.nextV();
        Total row[Order + 1];
        sumRow<Order>(cursor, layout, degreeU, basisU, row);
        typename Total::Factor inV[Order + 1];
        for (int order = 0; order <= Order; ++order) inV[order] = basisV[order][j];
        sums.add(inV, row);
    }
    return sums.point();
}

template <class Cursor>
CurvePoint evaluateCurveSpan(const SpanKnots& span, Cursor cursor, const CvLayout& layout, int order) {
    return withOrder<kMaxDerivative>(order, [&](auto constant) {
        constexpr int kOrder = decltype(constant)::value;
        return layout.rationality ? curvePoint<kOrder, true>(span, cursor, layout)
                                  : curvePoint<kOrder, false>(span, cursor, layout);
    });
}

template <int Order, class Degree, class Cursor, class Layout>
SurfacePoint surfacePointOf(const SpanKnots& u, const SpanKnots& v, Degree degreeU, Degree degreeV, Cursor cursor,
                            const Layout& layout) {
    return layout.rationality ? surfacePoint<Order, true>(u, v, degreeU, degreeV, cursor, layout)
                              : surfacePoint<Order, false>(u, v, degreeU, degreeV, cursor, layout);
}

/// Calls `evaluate(degreeU, degreeV, layout)` with the usual layout, and the degrees of a bicubic, known at compile
/// time.
template <class Evaluate>
SurfacePoint withSurfaceConstants(int degreeU, int degreeV, const CvLayout& layout, Evaluate&& evaluate) {
    if (layout.dim != SpaceLayout::dim) return evaluate(degreeU, degreeV, layout);
    const SpaceLayout space{layout.rationality};
    if (degreeU == Cubic{} && degreeV == Cubic{}) return evaluate(Cubic{}, Cubic{}, space);
    return evaluate(degreeU, degreeV, space);
}

template <class Cursor>
SurfacePoint evaluateSurfaceSpan(const SpanKnots& u, const SpanKnots& v, Cursor cursor, const CvLayout& layout,
                                 int order) {
    return withOrder<2>(order, [&](auto constant) {
        return withSurfaceConstants(u.degree, v.degree, layout, [&](auto degreeU, auto degreeV, const auto& known) {
            return surfacePointOf<decltype(constant)::value>(u, v, degreeU, degreeV, cursor, known);
        });
    });
}

/// A cursor over the control points of a value.
struct ArrayCursor {
    const double* values;
    std::size_t strideU, strideV;

    const double* cv() const { return values; }
    void nextU() { values += strideU; }
    void nextV() { values += strideV; }
};

/// `t` as it is evaluated. On the seam of a periodic direction it keeps the end it names.
inline double wrapped(double t, Interval domain, int form) { return form == NK_PERIODIC ? domain.wrap(t) : t; }

/// The unit normal, or its limit from inside the domain; zero where there is none. `evaluate(uv, order)` gives a
/// `SurfacePoint`.
template <class Evaluate>
Vec3 limitNormal(const Evaluate& evaluate, Vec2 uv, const Rect& domain) {
    // Derivatives are compared as they would be on the unit square, so the size of the domain does not matter.
    const double lengthU = domain.u.length(), lengthV = domain.v.length();
    const auto regularNormal = [&](const SurfacePoint& p, double leastRatio) {
        const double speedU = lengthU * norm(p.du), speedV = lengthV * norm(p.dv);
        const Vec3 normal = cross(p.du, p.dv);
        const double area = norm(normal);
        const bool regular = std::min(speedU, speedV) > leastRatio * std::max(speedU, speedV) &&
                             area * lengthU * lengthV > 1e-9 * speedU * speedV;
        return regular ? normal / area : Vec3{};
    };
    if (const Vec3 normal = regularNormal(evaluate(uv, 1), 1e-5); normal != Vec3{}) return normal;

    // Beside a pole the vanishing derivative grows like the twist.
    const SurfacePoint p = evaluate(uv, 2);
    const Vec2 inward = domain.mid() - uv;
    const double speedU = lengthU * norm(p.du), speedV = lengthV * norm(p.dv);
    const double twist = lengthU * lengthV * norm(p.duv);
    if (std::min(speedU, speedV) < 1e-6 * twist && twist > 1e-9 * std::max(speedU, speedV)) {
        SurfacePoint beside = p;
        if (speedU < speedV)
            beside.du = std::copysign(lengthV, inward.y) * p.duv;
        else
            beside.dv = std::copysign(lengthU, inward.x) * p.duv;
        if (const Vec3 normal = regularNormal(beside, 1e-9); normal != Vec3{}) return normal;
    }
    const Vec2 step{std::copysign(lengthU, inward.x), std::copysign(0.75 * lengthV, inward.y)};
    for (const double fraction : {0.0, 1e-7, 1e-5, 1e-3})
        if (const Vec3 normal = regularNormal(evaluate(uv + fraction * step, 1), 1e-10); normal != Vec3{})
            return normal;
    return {};
}

}  // namespace nk
