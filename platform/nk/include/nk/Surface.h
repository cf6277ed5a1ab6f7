#pragma once

#include <nk/Basis.h>

#include <cstddef>

namespace nk {

/// A NURBS surface as a value. What `Spline` says of evaluation and of `coefs` holds here; u runs fastest.
struct NK_EXPORT Surface {
    Basis u, v;
    int dim = 3;
    bool rational = false;
    int formU = NK_OPEN, formV = NK_OPEN;
    std::vector<double> coefs;

    Surface() = default;
    /// Control points at the origin, of weight 1.
    Surface(Basis u, Basis v, int dim, bool rational = false);
    /// Rational when `weights` are given.
    Surface(Basis u, Basis v, std::span<const Vec3> points, std::span<const double> weights = {});

    bool valid() const;
    int stride() const { return dim + rational; }
    Rect domain() const { return {u.domain(), v.domain()}; }
    Basis& basis(Direction direction) { return direction == Direction::U ? u : v; }
    const Basis& basis(Direction direction) const { return direction == Direction::U ? u : v; }
    int& form(Direction direction) { return direction == Direction::U ? formU : formV; }
    int form(Direction direction) const { return direction == Direction::U ? formU : formV; }

    double* coef(int i, int j) { return coefs.data() + offsetOf(i, j); }
    const double* coef(int i, int j) const { return coefs.data() + offsetOf(i, j); }
    double weight(int i, int j) const { return rational ? coef(i, j)[dim] : 1.0; }
    /// A control point in Cartesian coordinates.
    Vec3 cv(int i, int j) const { return Vec3::load(coef(i, j), dim) / weight(i, j); }
    /// Moves a control point, keeping its weight.
    void setCv(int i, int j, const Vec3& point) { (weight(i, j) * point).store(coef(i, j), dim); }
    /// The box of the control points.
    Box box() const;
    /// The box of the control points that bear on one span.
    Box spanBox(int spanU, int spanV) const;

    Vec3 point(Vec2 uv) const { return evaluate(uv, 0).point; }
    /// With derivatives up to `order`, at most 2.
    SurfacePoint evaluate(Vec2 uv, int order) const;
    /// The polynomial of one non-empty span, wherever `uv` lies.
    SurfacePoint evaluateSpan(int spanU, int spanV, Vec2 uv, int order) const;
    /// Su x Sv as a unit vector. At a pole it is the limit from inside the domain; zero where there is none.
    Vec3 normal(Vec2 uv) const;

private:
    std::size_t offsetOf(int i, int j) const { return (static_cast<std::size_t>(j) * u.count() + i) * stride(); }
};

}  // namespace nk
