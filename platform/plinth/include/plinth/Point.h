#pragma once

// Points, vectors and unit normals. Coordinates are read by index: `p[0]`, `p[1]`, `p[2]`.

#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

namespace skLinear {

inline constexpr double epsilonTol = 1e-10;         ///< Lengths below this count as zero.
inline constexpr float epsilonTolFlt = 1e-6f;       ///< The same in single precision.
inline constexpr double perpendicular2Tol = 1e-20;  ///< Directions with a squared cosine below this are perpendicular.

constexpr double toRadians(double degrees) { return degrees * (std::numbers::pi / 180); }
constexpr double toDegrees(double radians) { return radians * (180 / std::numbers::pi); }

/// The storage of points and vectors: `N` consecutive values, zero by default.
template <class T, int N>
struct Coordinates {
    T values[N]{};

    constexpr T& operator[](int axis) { return values[axis]; }
    constexpr const T& operator[](int axis) const { return values[axis]; }
    constexpr T* data() { return values; }
    constexpr const T* data() const { return values; }

    /// Writes the `N` coordinates to `out`.
    template <class U>
    constexpr void copyTo(U* out) const {
        for (int i = 0; i < N; ++i) out[i] = static_cast<U>(values[i]);
    }
};

/// A direction with a length. Translations leave it alone.
template <class T>
struct BasicVector : Coordinates<T, 3> {
    static const BasicVector zero, x, y, z;

    constexpr BasicVector() = default;
    constexpr BasicVector(T vx, T vy, T vz) : Coordinates<T, 3>{{vx, vy, vz}} {}
    template <class U>
    constexpr explicit BasicVector(const U* xyz) : BasicVector(T(xyz[0]), T(xyz[1]), T(xyz[2])) {}
    /// From a point (its offset from the origin) or from the other precision.
    template <class U>
    constexpr explicit BasicVector(const Coordinates<U, 3>& other) : BasicVector(other.data()) {}

    constexpr T length2() const { return dot(*this, *this); }
    T length() const { return std::sqrt(length2()); }

    /// Scales to unit length. A zero vector, or one that is not finite, stays as it is and gives false.
    bool normalize() {
        const T size2 = length2();
        if (size2 >= std::numeric_limits<T>::min() && size2 <= std::numeric_limits<T>::max()) {
            *this /= std::sqrt(size2);
            return true;
        }
        // The squares have underflowed or overflowed: measure in units of the largest coordinate instead.
        const BasicVector& v = *this;
        const BasicVector unit = v / std::fmax(std::fabs(v[0]), std::fmax(std::fabs(v[1]), std::fabs(v[2])));
        const T size = unit.length();
        if (!(size >= 1)) return false;
        *this = unit / size;
        return true;
    }
    BasicVector normalized() const {
        BasicVector unit = *this;
        unit.normalize();
        return unit;
    }

    /// Some unit vector at right angles to this one; zero for a zero vector.
    BasicVector orthogonalVector() const {
        const BasicVector& v = *this;
        return (std::abs(v[0]) > std::abs(v[2]) ? BasicVector(-v[1], v[0], 0) : BasicVector(0, -v[2], v[1]))
            .normalized();
    }

    constexpr BasicVector& operator+=(const BasicVector& v) { return *this = *this + v; }
    constexpr BasicVector& operator-=(const BasicVector& v) { return *this = *this - v; }
    constexpr BasicVector& operator*=(T s) { return *this = *this * s; }
    constexpr BasicVector& operator/=(T s) { return *this = *this / s; }

    friend constexpr bool operator==(const BasicVector& a, const BasicVector& b) {
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    }
    friend constexpr BasicVector operator-(const BasicVector& v) { return {-v[0], -v[1], -v[2]}; }
    friend constexpr BasicVector operator+(const BasicVector& a, const BasicVector& b) {
        return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
    }
    friend constexpr BasicVector operator-(const BasicVector& a, const BasicVector& b) {
        return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    }
    friend constexpr BasicVector operator*(const BasicVector& v, T s) { return {v[0] * s, v[1] * s, v[2] * s}; }
    friend constexpr BasicVector operator*(T s, const BasicVector& v) { return v * s; }
    friend constexpr BasicVector operator/(const BasicVector& v, T s) { return {v[0] / s, v[1] / s, v[2] / s}; }
};

template <class T>
constexpr BasicVector<T> BasicVector<T>::zero{0, 0, 0};
template <class T>
constexpr BasicVector<T> BasicVector<T>::x{1, 0, 0};
template <class T>
constexpr BasicVector<T> BasicVector<T>::y{0, 1, 0};
template <class T>
constexpr BasicVector<T> BasicVector<T>::z{0, 0, 1};

/// A position in space.
template <class T>
struct BasicPoint : Coordinates<T, 3> {
    static const BasicPoint origin;

    constexpr BasicPoint() = default;
    constexpr BasicPoint(T x, T y, T z) : Coordinates<T, 3>{{x, y, z}} {}
    template <class U>
    constexpr explicit BasicPoint(const U* xyz) : BasicPoint(T(xyz[0]), T(xyz[1]), T(xyz[2])) {}
    /// From a vector (an offset from the origin) or from the other precision.
    template <class U>
    constexpr explicit BasicPoint(const Coordinates<U, 3>& other) : BasicPoint(other.data()) {}

    constexpr BasicPoint& operator+=(const BasicVector<T>& v) { return *this = *this + v; }
    constexpr BasicPoint& operator-=(const BasicVector<T>& v) { return *this = *this - v; }

    friend constexpr bool operator==(const BasicPoint& a, const BasicPoint& b) {
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    }
    friend constexpr BasicPoint operator+(const BasicPoint& p, const BasicVector<T>& v) {
        return {p[0] + v[0], p[1] + v[1], p[2] + v[2]};
    }
    friend constexpr BasicPoint operator-(const BasicPoint& p, const BasicVector<T>& v) {
        return {p[0] - v[0], p[1] - v[1], p[2] - v[2]};
    }
    friend constexpr BasicVector<T> operator-(const BasicPoint& a, const BasicPoint& b) {
        return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    }
};

template <class T>
constexpr BasicPoint<T> BasicPoint<T>::origin{0, 0, 0};

using Point = BasicPoint<double>;
using PointFlt = BasicPoint<float>;
using Vector = BasicVector<double>;
using VectorFlt = BasicVector<float>;

template <class T>
constexpr T dot(const BasicVector<T>& a, const BasicVector<T>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

template <class T>
constexpr BasicVector<T> cross(const BasicVector<T>& a, const BasicVector<T>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

/// The caller's word that a vector may serve as a `Normal` as it is.
struct Promise {};

/// A unit vector; or the zero vector, which is invalid, when made from a vector without length or not finite.
struct Normal : Vector {
    static const Normal x, y, z;

    constexpr Normal() = default;
    Normal(const Vector& v) : Vector(v) {
        if (!normalize()) static_cast<Vector&>(*this) = Vector::zero;
    }
    Normal(double nx, double ny, double nz) : Normal(Vector(nx, ny, nz)) {}
    constexpr Normal(const Vector& v, Promise) : Vector(v) {}

    /// Takes the direction of `v`; returns `isValid()`.
    bool set(const Vector& v) { return (*this = Normal(v)).isValid(); }
    constexpr void set(const Vector& v, Promise) { *this = Normal(v, Promise{}); }
    constexpr bool isValid() const { return length2() > 0; }

    friend constexpr Normal operator-(const Normal& n) { return {Vector(-n[0], -n[1], -n[2]), Promise{}}; }

private:
    using Vector::operator+=;
    using Vector::operator-=;
    using Vector::operator*=;
    using Vector::operator/=;
};

inline constexpr Normal Normal::x{Vector(1, 0, 0), Promise{}};
inline constexpr Normal Normal::y{Vector(0, 1, 0), Promise{}};
inline constexpr Normal Normal::z{Vector(0, 0, 1), Promise{}};

/// A direction in the plane or in a parameter space.
struct Vector2 : Coordinates<double, 2> {
    constexpr Vector2() = default;
    constexpr Vector2(double u, double v) : Coordinates{{u, v}} {}
    constexpr explicit Vector2(const Coordinates& other) : Coordinates(other) {}

    constexpr double length2() const { return values[0] * values[0] + values[1] * values[1]; }
    double length() const { return std::sqrt(length2()); }
    /// The unit vector; zero stays zero.
    Vector2 normalized() const { return length2() > 0 ? *this / length() : *this; }

    constexpr Vector2& operator+=(const Vector2& v) { return *this = *this + v; }
    constexpr Vector2& operator-=(const Vector2& v) { return *this = *this - v; }

    friend constexpr bool operator==(const Vector2& a, const Vector2& b) { return a[0] == b[0] && a[1] == b[1]; }
    friend constexpr Vector2 operator-(const Vector2& v) { return {-v[0], -v[1]}; }
    friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a[0] + b[0], a[1] + b[1]}; }
    friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a[0] - b[0], a[1] - b[1]}; }
    friend constexpr Vector2 operator*(const Vector2& v, double s) { return {v[0] * s, v[1] * s}; }
    friend constexpr Vector2 operator*(double s, const Vector2& v) { return v * s; }
    friend constexpr Vector2 operator/(const Vector2& v, double s) { return {v[0] / s, v[1] / s}; }
};

/// A position in the plane or in a parameter space.
struct Point2 : Coordinates<double, 2> {
    constexpr Point2() = default;
    constexpr Point2(double u, double v) : Coordinates{{u, v}} {}
    constexpr explicit Point2(const Coordinates& other) : Coordinates(other) {}
    template <class U>
    constexpr explicit Point2(const U* uv) : Point2(uv[0], uv[1]) {}

    constexpr Point2& operator+=(const Vector2& v) { return *this = *this + v; }
    constexpr Point2& operator-=(const Vector2& v) { return *this = *this - v; }

    friend constexpr bool operator==(const Point2& a, const Point2& b) { return a[0] == b[0] && a[1] == b[1]; }
    friend constexpr Point2 operator+(const Point2& p, const Vector2& v) { return {p[0] + v[0], p[1] + v[1]}; }
    friend constexpr Point2 operator-(const Point2& p, const Vector2& v) { return {p[0] - v[0], p[1] - v[1]}; }
    friend constexpr Vector2 operator-(const Point2& a, const Point2& b) { return {a[0] - b[0], a[1] - b[1]}; }
};

constexpr double dot(const Vector2& a, const Vector2& b) { return a[0] * b[0] + a[1] * b[1]; }
/// Positive when `b` turns anticlockwise from `a`.
constexpr double cross(const Vector2& a, const Vector2& b) { return a[0] * b[1] - a[1] * b[0]; }

template <class T, int N>
constexpr T distance2(const Coordinates<T, N>& a, const Coordinates<T, N>& b) {
    T sum = 0;
    for (int i = 0; i < N; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

// Plain overloads, so that an unqualified call never meets std::distance.
inline double distance(const Point& a, const Point& b) { return std::sqrt(distance2(a, b)); }
inline float distance(const PointFlt& a, const PointFlt& b) { return std::sqrt(distance2(a, b)); }
inline double distance(const Point2& a, const Point2& b) { return std::sqrt(distance2(a, b)); }

/// True when two points, or two vectors, are at most `tolerance` apart.
template <class T, int N>
constexpr bool equivalent(const Coordinates<T, N>& a, const Coordinates<T, N>& b, double tolerance = epsilonTol) {
    return distance2(a, b) <= tolerance * tolerance;
}

/// `a` at t = 0, `b` at t = 1, for points and vectors alike.
template <class P>
requires std::is_class_v<P>
constexpr P lerp(const P& a, const P& b, double t) { return a + (b - a) * t; }

/// The mean of two points or vectors.
constexpr Point combine(const Point& a, const Point& b) { return Point((Vector(a) + Vector(b)) / 2); }
constexpr Vector combine(const Vector& a, const Vector& b) { return (a + b) / 2; }
constexpr Point2 combine(const Point2& a, const Point2& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2}; }

/// The mean of `count` points; the origin when there are none.
constexpr Point combine(int count, const Point* points) {
    if (count <= 0) return {};
    Vector sum;
    for (int i = 1; i < count; ++i) sum += points[i] - points[0];
    return points[0] + sum / count;
}

/// The angle between two vectors, 0 to pi; 0 when either is zero.
inline double angle(const Vector& a, const Vector& b) { return std::atan2(cross(a, b).length(), dot(a, b) + 0.0); }

/// The angle from `first` to `direction`, turning towards `second`: -pi to pi, or 0 to 2 pi when `positive`.
inline double unitCircleRotation(const Vector& direction, const Vector& first, const Vector& second, bool positive) {
    const double turn = std::atan2(dot(direction, second), dot(direction, first));
    return positive && turn < 0 ? turn + 2 * std::numbers::pi : turn;
}

}  // namespace skLinear
