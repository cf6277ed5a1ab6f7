#pragma once

// The plain values that the kernel computes with.

#include <algorithm>
#include <cmath>
#include <limits>

namespace nk {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// A parameter direction of a surface.
enum class Direction { U, V };

constexpr Direction other(Direction direction) { return direction == Direction::U ? Direction::V : Direction::U; }

/// Which one-sided limit an evaluation takes at a knot.
enum class Limit { FromRight, FromLeft };

/// A point or vector of a parameter plane: x is u, y is v.
struct Vec2 {
    double x = 0, y = 0;

    constexpr double& operator[](Direction direction) { return direction == Direction::U ? x : y; }
    constexpr double operator[](Direction direction) const { return direction == Direction::U ? x : y; }
    constexpr bool operator==(const Vec2&) const = default;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
constexpr Vec2 operator*(double s, Vec2 a) { return {s * a.x, s * a.y}; }
constexpr Vec2 operator*(Vec2 a, double s) { return s * a; }
constexpr Vec2 operator/(Vec2 a, double s) { return {a.x / s, a.y / s}; }
constexpr double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
constexpr Vec2 lerp(Vec2 a, Vec2 b, double t) { return (1 - t) * a + t * b; }
inline double norm(Vec2 a) { return std::sqrt(dot(a, a)); }
inline double distance(Vec2 a, Vec2 b) { return norm(a - b); }

/// A point or vector of space. Geometry of a lower dimension has zeros in the coordinates it lacks.
struct Vec3 {
    double x = 0, y = 0, z = 0;

    /// The first three of `dim` coordinates.
    static constexpr Vec3 load(const double* from, int dim = 3) {
        return {from[0], dim > 1 ? from[1] : 0.0, dim > 2 ? from[2] : 0.0};
    }
    /// Writes the first three of `dim` coordinates.
    constexpr void store(double* to, int dim = 3) const {
        for (int k = 0; k < dim && k < 3; ++k) to[k] = (*this)[k];
    }

    constexpr Vec2 xy() const { return {x, y}; }
    constexpr double& operator[](int k) { return k == 0 ? x : k == 1 ? y : z; }
    constexpr double operator[](int k) const { return k == 0 ? x : k == 1 ? y : z; }
    constexpr bool operator==(const Vec3&) const = default;
};

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(double s, const Vec3& a) { return {s * a.x, s * a.y, s * a.z}; }
constexpr Vec3 operator*(const Vec3& a, double s) { return s * a; }
constexpr Vec3 operator/(const Vec3& a, double s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Vec3& operator+=(Vec3& a, const Vec3& b) { return a = a + b; }
constexpr Vec3& operator-=(Vec3& a, const Vec3& b) { return a = a - b; }
constexpr Vec3& operator*=(Vec3& a, double s) { return a = s * a; }
constexpr double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 lerp(const Vec3& a, const Vec3& b, double t) { return (1 - t) * a + t * b; }
constexpr double squaredNorm(const Vec3& a) { return dot(a, a); }
inline double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
inline double distance(const Vec3& a, const Vec3& b) { return norm(a - b); }
inline bool isFinite(const Vec3& a) { return std::isfinite(a.x + a.y + a.z); }

/// The unit vector along `a`; zero for zero.
inline Vec3 normalized(const Vec3& a) {
    const double length = norm(a);
    return length > 0 ? a / length : Vec3{};
}

/// The angle between two vectors in [0, pi], accurate near both ends.
inline double angleBetween(const Vec3& a, const Vec3& b) { return std::atan2(norm(cross(a, b)), dot(a, b)); }

/// Some unit vector at right angles to `a`.
inline Vec3 anyPerpendicular(const Vec3& a) {
    return normalized(std::abs(a.x) > std::abs(a.z) ? Vec3{-a.y, a.x, 0} : Vec3{0, -a.z, a.y});
}

/// A closed range of parameters.
struct Interval {
    double lo = 0, hi = 0;

    constexpr double length() const { return hi - lo; }
    constexpr double mid() const { return 0.5 * (lo + hi); }
    /// The value at `fraction` of the way; exactly `lo` at 0 and `hi` at 1.
    constexpr double at(double fraction) const { return fraction == 1 ? hi : lo + fraction * (hi - lo); }
    constexpr double fractionOf(double t) const { return (t - lo) / (hi - lo); }
    constexpr double clamp(double t) const { return t < lo ? lo : t > hi ? hi : t; }
    constexpr bool contains(double t, double margin = 0) const { return t >= lo - margin && t <= hi + margin; }
    /// `t` reflected in the middle; the ends map exactly onto each other.
    constexpr double mirror(double t) const { return t == lo ? hi : lo + (hi - t); }
    /// `t` moved by whole periods into the range; a value inside, ends included, stays.
    double wrap(double t) const {
        return contains(t) || !(hi > lo) ? t : clamp(t - std::floor(fractionOf(t)) * length());
    }
    constexpr bool operator==(const Interval&) const = default;
};

/// A rectangle of a parameter plane.
struct Rect {
    Interval u, v;

    constexpr Interval& operator[](Direction direction) { return direction == Direction::U ? u : v; }
    constexpr Interval operator[](Direction direction) const { return direction == Direction::U ? u : v; }
    constexpr Vec2 mid() const { return {u.mid(), v.mid()}; }
    constexpr Vec2 at(double fractionU, double fractionV) const { return {u.at(fractionU), v.at(fractionV)}; }
    constexpr Vec2 clamp(Vec2 p) const { return {u.clamp(p.x), v.clamp(p.y)}; }
    constexpr bool contains(Vec2 p, double margin = 0) const {
        return u.contains(p.x, margin) && v.contains(p.y, margin);
    }
};

/// An axis-aligned box; empty until something is added.
struct Box {
    Vec3 min{kInfinity, kInfinity, kInfinity};
    Vec3 max{-kInfinity, -kInfinity, -kInfinity};

    constexpr bool empty() const { return min.x > max.x; }
    constexpr Vec3 centre() const { return 0.5 * (min + max); }
    double diagonal() const { return empty() ? 0 : distance(min, max); }

    constexpr void add(const Box& box) {
        min = {std::min(min.x, box.min.x), std::min(min.y, box.min.y), std::min(min.z, box.min.z)};
        max = {std::max(max.x, box.max.x), std::max(max.y, box.max.y), std::max(max.z, box.max.z)};
    }
    constexpr void add(const Vec3& point) { add(Box{point, point}); }

    constexpr bool overlaps(const Box& box, double margin = 0) const {
        return min.x <= box.max.x + margin && box.min.x <= max.x + margin && min.y <= box.max.y + margin &&
               box.min.y <= max.y + margin && min.z <= box.max.z + margin && box.min.z <= max.z + margin;
    }
    constexpr bool contains(const Vec3& point, double margin = 0) const { return overlaps({point, point}, margin); }
    /// Zero for a point inside.
    double distanceTo(const Vec3& p) const {
        return norm(Vec3{std::max({min.x - p.x, 0.0, p.x - max.x}), std::max({min.y - p.y, 0.0, p.y - max.y}),
                         std::max({min.z - p.z, 0.0, p.z - max.z})});
    }
};

/// A point of a curve with its derivatives; those beyond the order asked for are zero.
struct CurvePoint {
    Vec3 point, d1, d2, d3;
};

/// A point of a surface with its derivatives; those beyond the order asked for are zero.
struct SurfacePoint {
    Vec3 point, du, dv, duu, duv, dvv;
};

}  // namespace nk
