#pragma once

#include <morphels/types.h>

#include <utility>

namespace morphel {

/// A homogeneous point, or a direction when `w` is 0. The arithmetic works on all four components.
struct HPoint : morphels_Point {
    HPoint() = default;
    HPoint(const morphels_Point& p) : morphels_Point(p) {}
    HPoint(double px, double py, double pz, double weight) : morphels_Point{px, py, pz, weight} {}
    /// The origin, or the zero direction.
    explicit HPoint(bool isPoint) : HPoint(0, 0, 0, isPoint ? 1 : 0) {}

    HPoint operator*(double s) const { return {s * x, s * y, s * z, s * w}; }
    HPoint operator/(double s) const { return {x / s, y / s, z / s, w / s}; }
    HPoint operator-(const HPoint& p) const { return {x - p.x, y - p.y, z - p.z, w - p.w}; }
    HPoint& operator*=(double s) { return *this = *this * s; }
    HPoint& operator/=(double s) { return *this = *this / s; }
    HPoint& operator-=(const HPoint& p) { return *this = *this - p; }
    bool operator==(const HPoint& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }

    /// Keeps the weight.
    HPoint negated() const { return {-x, -y, -z, w}; }
    /// These three leave the weight out.
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
    double dot(const HPoint& p) const { return x * p.x + y * p.y + z * p.z; }
    double squaredLength() const { return dot(*this); }
    HPoint cross(const HPoint& p) const { return {y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x, 0}; }
    /// With weight 1; a direction is left as it is.
    HPoint cartesian() const { return w != 0 ? *this / w : *this; }
};

inline bool beyondTolerance(double a, double b, double tolerance) { return a - b > tolerance || -tolerance > a - b; }

/// (1, 0, 0, 0) for a zero vector.
HPoint unitDirection(const HPoint& p);
/// Keeps the Cartesian coordinates.
void setHomogeneousWeight(HPoint& p, double weight);

/// A frame {origin, axisU, axisV, normal, d}; all zero by default.
struct Plane : morphels_Plane {
    Plane() = default;
    /// The plane n . p + offset = 0; all zero when n is too short to give a direction.
    Plane(double nx, double ny, double nz, double offset);

    /// Makes the axes orthonormal to the normal.
    void orthonormalize();
    /// Derives the normal, `axisV` and `d` from the origin and the axes. Parallel axes only clear the normal.
    void updateFrame();
    /// Puts the origin at that offset along the normal.
    void setOffset(double offset);
};

}  // namespace morphel
