#pragma once

// Transforms. Points are row vectors: `p * m` maps a point, and `a * b` is "a, then b".

#include <plinth/Plane.h>
#include <plinth/Range.h>
#include <plinth/export.h>

namespace skLinear {

/// Sixteen values by rows, the identity by default: `m[row][column]`. The translation is row 3, values 12 to 14.
template <class T>
struct Matrix4 {
    T rows[4][4]{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    constexpr Matrix4() = default;
    template <class U>
    constexpr explicit Matrix4(const U* sixteen) {
        for (int i = 0; i < 16; ++i) rows[i / 4][i % 4] = static_cast<T>(sixteen[i]);
    }
    template <class U>
    constexpr explicit Matrix4(const Matrix4<U>& other) {
        for (int i = 0; i < 16; ++i) rows[i / 4][i % 4] = static_cast<T>(other[i / 4][i % 4]);
    }

    constexpr T* operator[](int row) { return rows[row]; }
    constexpr const T* operator[](int row) const { return rows[row]; }
    T* data() { return reinterpret_cast<T*>(rows); }
    const T* data() const { return reinterpret_cast<const T*>(rows); }
    friend constexpr bool operator==(const Matrix4&, const Matrix4&) = default;
};

/// A linear map and a translation; the last column is (0, 0, 0, 1).
/// `translate`, `scale` and the rotations act *before* what the matrix already does; `*=` acts after it.
struct PLINTH_EXPORT AffineMatrix : Matrix4<double> {
    static const AffineMatrix identity;
    using Matrix4::Matrix4;

    /// Becomes the map that takes the origin to `origin` and the unit axes to `x`, `y`, `z`, whatever those are.
    AffineMatrix& setFrame(const Point& origin, const Vector& x, const Vector& y, const Vector& z);
    void getFrame(Point& origin, Vector& x, Vector& y, Vector& z) const;

    AffineMatrix& translate(const Vector& offset);
    AffineMatrix& scale(double x, double y, double z);
    /// Turns right-handed about an axis through the origin. An invalid axis changes nothing.
    AffineMatrix& rotate(const Normal& axis, double radians);
    /// Turns `from` onto `to` by the smallest angle.
    AffineMatrix& rotate(const Normal& from, const Normal& to);
    AffineMatrix& rotateZ(double radians) { return rotate(Normal::z, radians); }
    AffineMatrix& operator*=(const AffineMatrix& after);

    double determinant() const;
    /// False, leaving `result`, when the matrix is singular. `result` may be this matrix.
    bool inverse(AffineMatrix& result) const;
    /// The inverse; the identity when there is none.
    AffineMatrix inverse() const;
    /// The linear part alone.
    AffineMatrix vectorMatrix() const;
    /// The map of normals: the inverse transpose of the linear part. The identity when the matrix is singular.
    AffineMatrix normalMatrix() const;
};

struct AffineMatrixFlt : Matrix4<float> {
    using Matrix4::Matrix4;
};

/// A view projection: mapped points are divided by their fourth coordinate.
struct ProjMatrix : Matrix4<double> {
    using Matrix4::Matrix4;
    constexpr explicit ProjMatrix(const AffineMatrix& m) : Matrix4(m) {}
};

struct ProjMatrixFlt : Matrix4<float> {
    using Matrix4::Matrix4;
};

template <class T>
constexpr BasicVector<T> operator*(const BasicVector<T>& v, const Matrix4<T>& m) {
    return {v[0] * m[0][0] + v[1] * m[1][0] + v[2] * m[2][0], v[0] * m[0][1] + v[1] * m[1][1] + v[2] * m[2][1],
            v[0] * m[0][2] + v[1] * m[1][2] + v[2] * m[2][2]};
}

constexpr Point operator*(const Point& p, const AffineMatrix& m) { return Point(m[3]) + Vector(p) * m; }
constexpr PointFlt operator*(const PointFlt& p, const AffineMatrixFlt& m) { return PointFlt(m[3]) + VectorFlt(p) * m; }

/// The fourth coordinate of `p` under the projection.
constexpr double projectedWeight(const Point& p, const ProjMatrix& m) {
    return p[0] * m[0][3] + p[1] * m[1][3] + p[2] * m[2][3] + m[3][3];
}

/// The projected point; left undivided where its fourth coordinate is zero.
constexpr Point operator*(const Point& p, const ProjMatrix& m) {
    const double w = projectedWeight(p, m);
    return Point((Vector(p) * m + Vector(m[3])) / (w != 0 ? w : 1));
}

inline AffineMatrix operator*(AffineMatrix first, const AffineMatrix& second) { return first *= second; }
inline Plane operator*(const Plane& plane, const AffineMatrix& m) {
    return {plane.point * m, plane.normal * m.normalMatrix()};
}

/// True when no two entries differ by more than `tolerance`.
template <class T>
bool equivalent(const Matrix4<T>& a, const Matrix4<T>& b, double tolerance = epsilonTol) {
    for (int i = 0; i < 16; ++i)
        if (!(std::abs(a[i / 4][i % 4] - b[i / 4][i % 4]) <= tolerance)) return false;
    return true;
}

/// A scale and a translation of the plane, composed by the rule of `AffineMatrix`.
struct AffineMatrix2 {
    Vector2 factors{1, 1};
    Vector2 offset;

    constexpr AffineMatrix2& scale(double u, double v) { return *this = {{factors[0] * u, factors[1] * v}, offset}; }
    constexpr AffineMatrix2& translate(double u, double v) {
        return *this = {factors, offset + Vector2(factors[0] * u, factors[1] * v)};
    }
    /// The inverse; the identity when there is none.
    constexpr AffineMatrix2 inverse() const {
        if (factors[0] == 0 || factors[1] == 0) return {};
        return AffineMatrix2().scale(1 / factors[0], 1 / factors[1]).translate(-offset[0], -offset[1]);
    }
};

constexpr Point2 operator*(const Point2& p, const AffineMatrix2& m) {
    return Point2(p[0] * m.factors[0], p[1] * m.factors[1]) + m.offset;
}

constexpr Range2d operator*(const Range2d& range, const AffineMatrix2& m) {
    if (range.isEmpty()) return range;
    Range2d mapped(range.min * m);
    mapped.extend(range.max * m);
    return mapped;
}

}  // namespace skLinear
