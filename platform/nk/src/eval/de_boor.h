#pragma once

// The arithmetic of evaluation, shared by the records and the values.

#include <nk/Basis.h>

#include <algorithm>
#include <type_traits>

namespace nk {

/// Takes the `degree` functions of degree - 1 in `values` to the degree + 1 functions of `degree` at `t`.
/// `knot[0]` and `knot[1]` bound the span. At a knot the ratios are exactly 0 or 1, so clamped ends are exact.
inline void raiseValues(const double* knot, int degree, double t, double* values) {
    double carried = 0;
    for (int j = 0; j < degree; ++j) {
        const double lo = knot[j + 1 - degree];
        const double ratio = (t - lo) / (knot[j + 1] - lo);
        const double value = values[j];
        values[j] = carried + (1 - ratio) * value;
        carried = ratio * value;
    }
    values[degree] = carried;
}

/// The same step, which differentiates once.
inline void raiseDerivatives(const double* knot, int degree, double* values) {
    double carried = 0;
    for (int j = 0; j < degree; ++j) {
        const double slope = degree * values[j] / (knot[j + 1] - knot[j + 1 - degree]);
        values[j] = carried - slope;
        carried = slope;
    }
    values[degree] = carried;
}

/// `Degree` is an int, or an integral constant with which the loops unroll.
template <int Order, class Degree>
inline void evaluateBasisOf(const double* knot, Degree degree, double t, BasisValues& values) {
    values[0][0] = 1;
    for (int order = degree + 1; order <= Order; ++order)
        for (int j = 0; j <= degree; ++j) values[order][j] = 0;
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

template <int Order>
inline void evaluateBasis(const double* knot, Cubic degree, double t, BasisValues& values) {
    evaluateBasisOf<Order>(knot, degree, t, values);
}

template <int Order>
void evaluateBasis(const double* knot, int degree, double t, BasisValues& values) {
    switch (degree) {
        case 1:
            return evaluateBasisOf<Order>(knot, std::integral_constant<int, 1>{}, t, values);
        case 2:
            return evaluateBasisOf<Order>(knot, std::integral_constant<int, 2>{}, t, values);
        case 3:
            return evaluateBasisOf<Order>(knot, Cubic{}, t, values);
        default:
            return evaluateBasisOf<Order>(knot, degree, t, values);
    }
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
struct Homogeneous {
    Vec3 point;
    double weight = 0;

    template <class Layout>
    static Homogeneous read(const double* cv, const Layout& layout) {
        const Vec3 point = Vec3::load(cv + layout.offset, layout.dim - layout.offset);
        if constexpr (!Rational) return {point};
        const double weight = cv[layout.dim];
        return {layout.rationality > 0 ? weight * point : point, weight};
    }

    Homogeneous times(double factor) const { return {factor * point, factor * weight}; }

    void add(double factor, const Homogeneous& term) {
        point += factor * term.point;
        if constexpr (Rational) weight += factor * term.weight;
    }
};

/// A cursor over control points has `cv()` and `nextU()`, and on a surface `nextV()`.
template <int Order, bool Rational, class Cursor, class Layout, class Degree>
inline void sumRow(Cursor cursor, const Layout& layout, Degree degree, const BasisValues& basis,
                   Homogeneous<Rational> (&sums)[Order + 1]) {
    const auto first = Homogeneous<Rational>::read(cursor.cv(), layout);
    for (int order = 0; order <= Order; ++order) sums[order] = first.times(basis[order][0]);
    for (int i = 1; i <= degree; ++i) {
        cursor.nextU();
        const auto cv = Homogeneous<Rational>::read(cursor.cv(), layout);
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
        d[order] = sums[order].point;
        if constexpr (Rational) {
            for (int k = 1; k <= order; ++k) d[order] -= kBinomial[order][k] * sums[k].weight * d[order - k];
            d[order] = d[order] / sums[0].weight;
        }
    }
    return {d[0], d[1], d[2], d[3]};
}

template <int Order, bool Rational, class Degree, class Cursor, class Layout>
SurfacePoint surfacePoint(const SpanKnots& u, const SpanKnots& v, Degree degreeU, Degree degreeV, Cursor cursor,
                          const Layout& layout) {
    BasisValues basisU, basisV;
    evaluateBasis<Order>(u.knot, degreeU, u.t, basisU);
    evaluateBasis<Order>(v.knot, degreeV, v.t, basisV);
    Homogeneous<Rational> s, su, sv, suu, suv, svv;
    for (int j = 0; j <= degreeV; ++j) {
        if (j > 0) cursor.nextV();
        Homogeneous<Rational> row[Order + 1];
        sumRow<Order>(cursor, layout, degreeU, basisU, row);
        s.add(basisV[0][j], row[0]);
        if constexpr (Order >= 1) {
            su.add(basisV[0][j], row[1]);
            sv.add(basisV[1][j], row[0]);
        }
        if constexpr (Order >= 2) {
            suu.add(basisV[0][j], row[2]);
            suv.add(basisV[1][j], row[1]);
            svv.add(basisV[2][j], row[0]);
        }
    }
    SurfacePoint p{s.point, su.point, sv.point, suu.point, suv.point, svv.point};
    if constexpr (Rational) {
        const double inverse = 1 / s.weight;
        p.point = p.point / s.weight;
        if constexpr (Order >= 1) {
            p.du = inverse * (p.du - su.weight * p.point);
            p.dv = inverse * (p.dv - sv.weight * p.point);
        }
        if constexpr (Order >= 2) {
            p.duu = inverse * (p.duu - 2 * su.weight * p.du - suu.weight * p.point);
            p.duv = inverse * (p.duv - su.weight * p.dv - sv.weight * p.du - suv.weight * p.point);
            p.dvv = inverse * (p.dvv - 2 * sv.weight * p.dv - svv.weight * p.point);
        }
    }
    return p;
}

template <class Cursor>
CurvePoint evaluateCurveSpan(const SpanKnots& span, Cursor cursor, const CvLayout& layout, int order) {
    return withOrder<kMaxDerivative>(order, [&](auto constant) {
        constexpr int kOrder = decltype(constant)::value;
        return layout.rationality ? curvePoint<kOrder, true>(span, cursor, layout)
                                  : curvePoint<kOrder, false>(span, cursor, layout);
    });
}

template <class Cursor>
SurfacePoint evaluateSurfaceSpan(const SpanKnots& u, const SpanKnots& v, Cursor cursor, const CvLayout& layout,
                                 int order) {
    return withOrder<2>(order, [&](auto constant) {
        constexpr int kOrder = decltype(constant)::value;
        const auto evaluateWith = [&](auto degreeU, auto degreeV, const auto& known) {
            return layout.rationality ? surfacePoint<kOrder, true>(u, v, degreeU, degreeV, cursor, known)
                                      : surfacePoint<kOrder, false>(u, v, degreeU, degreeV, cursor, known);
        };
        if (layout.dim != SpaceLayout::dim) return evaluateWith(u.degree, v.degree, layout);
        const SpaceLayout space{layout.rationality};
        if (u.degree == Cubic{} && v.degree == Cubic{}) return evaluateWith(Cubic{}, Cubic{}, space);
        return evaluateWith(u.degree, v.degree, space);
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
