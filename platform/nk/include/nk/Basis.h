#pragma once

#include <nk/Vec.h>
#include <nk/export.h>
#include <nk/records.h>

#include <span>
#include <vector>

namespace nk {

inline constexpr int kMaxDerivative = 3;

/// `values[k][i]` is derivative k of the i-th of the degree + 1 functions that do not vanish on a span.
using BasisValues = double[kMaxDerivative + 1][NK_MAX_DEGREE + 1];

/// A B-spline basis. A span is named by the index s of its first knot: it is [knots[s], knots[s + 1]], and the control
/// points s - degree to s bear on it. The domain's spans are `degree` to `count() - 1`; some may be empty.
struct NK_EXPORT Basis {
    int degree = 0;
    /// The textbook vector of `count() + degree + 1` values. The outermost two have no effect.
    std::vector<double> knots;

    /// Clamped, with these distinct ascending values, each inner one `multiplicity` times.
    static Basis clamped(int degree, std::span<const double> breakpoints, int multiplicity = 1);
    /// With these knots of one period, both ends included, and outer knots that continue them.
    static Basis periodic(int degree, std::span<const double> period);
    static Basis uniform(int degree, int spans, Interval domain, bool periodic = false);
    static Basis bezier(int degree, Interval domain = {0, 1}) { return uniform(degree, 1, domain); }

    /// The degree is in range, the knots are finite and never decrease, and the domain has a length.
    bool valid() const;
    /// The number of control points.
    int count() const { return static_cast<int>(knots.size()) - degree - 1; }
    /// Empty spans are counted.
    int spans() const { return count() - degree; }
    Interval domain() const { return {knots[degree], knots[count()]}; }
    Interval range(int span) const { return {knots[span], knots[span + 1]}; }

    /// The non-empty span that holds `t`; the end span for a `t` outside the domain.
    int findSpan(double t, Limit limit = Limit::FromRight) const;
    std::vector<int> nonEmptySpans() const;
    /// The distinct knots of the domain, its ends included.
    std::vector<double> breakpoints() const;
    /// The inner knots of at least the degree's multiplicity, where the tangent may jump.
    std::vector<double> kinks() const;
    /// How many knots equal `t`, the outermost two aside: the degree at a clamped end.
    int multiplicity(double t) const;
    /// The breakpoint nearest to `t` if it lies within `tolerance`, otherwise `t`.
    double snap(double t, double tolerance) const;
    /// The parameter that control point `index` stands for.
    double greville(int index) const;

    bool isClamped() const;
    /// The outer knots continue the spacing of the domain's.
    bool isPeriodic() const;

    /// Fills rows 0 to `order` for the polynomials of the non-empty `span`, wherever `t` lies.
    void evaluate(int span, double t, int order, BasisValues& values) const;

    /// Maps the knots linearly so that the domain becomes exactly `target`.
    void setDomain(Interval target);

    bool operator==(const Basis&) const = default;
};

}  // namespace nk
