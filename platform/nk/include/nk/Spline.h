#pragma once

#include <nk/Basis.h>

#include <cstddef>

namespace nk {

/// A NURBS curve as a value. Evaluation allocates nothing and writes nothing, and needs `valid()`. A parameter outside
/// the domain wraps when the form is periodic and otherwise continues the end span.
struct NK_EXPORT Spline {
    Basis basis;
    int dim = 3;  ///< Any; the members that speak `Vec3` see the first three coordinates.
    bool rational = false;
    int form = NK_OPEN;
    /// `stride()` values for each control point. When rational: the coordinates times the weight, then the weight.
    std::vector<double> coefs;

    Spline() = default;
    /// Control points at the origin, of weight 1.
    Spline(Basis basis, int dim, bool rational = false);
    /// Rational when `weights` are given.
    Spline(Basis basis, std::span<const Vec3> points, std::span<const double> weights = {}, int dim = 3);

    bool valid() const;
    int degree() const { return basis.degree; }
    int count() const { return basis.count(); }
    int stride() const { return dim + rational; }
    Interval domain() const { return basis.domain(); }

    double* coef(int index) { return coefs.data() + static_cast<std::size_t>(index) * stride(); }
    const double* coef(int index) const { return coefs.data() + static_cast<std::size_t>(index) * stride(); }
    double weight(int index) const { return rational ? coef(index)[dim] : 1.0; }
    /// A control point in Cartesian coordinates.
    Vec3 cv(int index) const { return Vec3::load(coef(index), dim) / weight(index); }
    /// Moves a control point, keeping its weight.
    void setCv(int index, const Vec3& point) { (weight(index) * point).store(coef(index), dim); }
    /// The box of the control points.
    Box box() const;

    Vec3 point(double t) const { return evaluate(t, 0).point; }
    Vec3 startPoint() const { return point(domain().lo); }
    Vec3 endPoint() const { return point(domain().hi); }
    /// With derivatives up to `order`, at most 3.
    CurvePoint evaluate(double t, int order, Limit limit = Limit::FromRight) const;
    /// The polynomial of one non-empty span, wherever `t` lies.
    CurvePoint evaluateSpan(int span, double t, int order) const;
    /// Every coordinate: `out` receives `dim` values for each derivative from 0 to `order`.
    void evaluateAll(double t, int order, double* out, Limit limit = Limit::FromRight) const;
    /// The unit tangent; its limit where the derivative vanishes, and zero if there is none.
    Vec3 tangent(double t, Limit limit = Limit::FromRight) const;
};

}  // namespace nk
