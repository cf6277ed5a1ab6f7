/*
 * Vector arithmetic by value in doubles, with conversions to and from weighted points. A position
 * gets weight 1 and a direction weight 0. `across` and `perpendicular` do not normalize the normal
 * they are given, so it must already have length 1.
 */
#pragma once

#include <morphels/types.h>

#include <cmath>

namespace morphels {

struct Vec3 {
    double x = 0, y = 0, z = 0;

    Vec3 operator+(const Vec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Vec3 operator-(const Vec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(double s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& v) { return *this = *this + v; }
    Vec3& operator-=(const Vec3& v) { return *this = *this - v; }
    bool operator==(const Vec3&) const = default;
};

inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vec3& v) { return std::sqrt(dot(v, v)); }
// Finite ends are met exactly at 0 and 1; `t` is not clamped.
inline Vec3 lerp(const Vec3& a, const Vec3& b, double t) { return a * (1 - t) + b * t; }
inline bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Zero for the zero vector.
inline Vec3 unit(const Vec3& v) {
    const double size = length(v);
    // A NaN length fails this test too and gives zero.
    return size > 0 ? v / size : Vec3{};
}
/// The part of `v` at right angles to the unit vector `normal`.
inline Vec3 across(const Vec3& v, const Vec3& normal) { return v - normal * dot(v, normal); }
/// Some unit vector at right angles to the unit vector `normal`.
inline Vec3 perpendicular(const Vec3& normal) {
    // The axis must not be nearly parallel to `normal`, or little would remain to normalize. With
    // |x| below 0.9 the remainder of the x axis is longer than sqrt(1 - 0.81), about 0.44.
    return unit(across(std::abs(normal.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, normal));
}

// {2, 4, 6} with weight 2 gives (1, 2, 3); with weight 0 the coordinates are returned undivided.
inline Vec3 cartesian(const morphels_Point& p) { return Vec3{p.x, p.y, p.z} / (p.w != 0 ? p.w : 1); }
inline morphels_Point asPoint(const Vec3& v) { return {v.x, v.y, v.z, 1}; }
inline morphels_Point asDirection(const Vec3& v) { return {v.x, v.y, v.z, 0}; }

}  // namespace morphels
