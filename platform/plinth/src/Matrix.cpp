/*
 * Builds, combines and inverts affine transforms. Rows 0 to 2 hold the images of the axes and row
 * 3 that of the origin, and points multiply from the left. `translate`, `scale` and `rotate`
 * therefore act before the existing transform, in its local coordinates, whereas `operator*=`
 * applies its argument afterwards.
 */
#include <plinth/Matrix.h>

namespace skLinear {
namespace {

/// A frame is flat when it spans less than this share of the volume that its axes would at right angles.
constexpr double kFlatness = 1e-14;

AffineMatrix frame(const Point& origin, const Vector& x, const Vector& y, const Vector& z) {
    return AffineMatrix().setFrame(origin, x, y, z);
}

}  // namespace

// Initialized at compile time, so initializers of other statics may use it.
constinit const AffineMatrix AffineMatrix::identity{};

AffineMatrix& AffineMatrix::setFrame(const Point& origin, const Vector& x, const Vector& y, const Vector& z) {
    *this = identity;
    x.copyTo(rows[0]);
    y.copyTo(rows[1]);
    z.copyTo(rows[2]);
    origin.copyTo(rows[3]);
    return *this;
}

void AffineMatrix::getFrame(Point& origin, Vector& x, Vector& y, Vector& z) const {
    x = Vector(rows[0]);
    y = Vector(rows[1]);
    z = Vector(rows[2]);
    origin = Point(rows[3]);
}

AffineMatrix& AffineMatrix::translate(const Vector& offset) {
    (Point(offset) * *this).copyTo(rows[3]);
    return *this;
}

AffineMatrix& AffineMatrix::scale(double x, double y, double z) {
    return setFrame(Point(rows[3]), Vector(rows[0]) * x, Vector(rows[1]) * y, Vector(rows[2]) * z);
}

// Rodrigues' formula turns each axis, and the results become the rows: a quarter turn about z
// takes x to y. An invalid axis leaves the matrix alone.
AffineMatrix& AffineMatrix::rotate(const Normal& axis, double radians) {
    if (!axis.isValid()) return *this;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const auto turned = [&](const Vector& v) {
        return v * cosine + cross(axis, v) * sine + axis * (dot(axis, v) * (1 - cosine));
    };
    return *this = frame(Point::origin, turned(Vector::x), turned(Vector::y), turned(Vector::z)) * *this;
}

AffineMatrix& AffineMatrix::rotate(const Normal& from, const Normal& to) {
    if (!from.isValid() || !to.isValid()) return *this;
    // Between nearly opposite directions the cross product is mostly rounding error: keep it square to `from`.
    const Vector axis = project(cross(from, to), Plane(Point::origin, from));
    // With no usable cross product the directions are equal or opposite. The angle is then about 0
    // or pi, and any axis square to `from` will do.
    return rotate(axis.length() > kFlatness ? axis : from.orthogonalVector(), angle(from, to));
}

AffineMatrix& AffineMatrix::operator*=(const AffineMatrix& after) {
    return setFrame(Point(rows[3]) * after, Vector(rows[0]) * after, Vector(rows[1]) * after, Vector(rows[2]) * after);
}

double AffineMatrix::determinant() const { return dot(Vector(rows[0]), cross(Vector(rows[1]), Vector(rows[2]))); }

bool AffineMatrix::inverse(AffineMatrix& result) const {
    const Vector x(rows[0]), y(rows[1]), z(rows[2]), offset(rows[3]);
    const double volume = determinant();
    // The limit scales with the axes, so a tiny uniform scale still inverts. The negated test
    // rejects NaN too, and `result` stays untouched.
    if (!(std::abs(volume) > kFlatness * x.length() * y.length() * z.length())) return false;
    const Vector a = cross(y, z) / volume, b = cross(z, x) / volume, c = cross(x, y) / volume;
    // The cross products are the columns of the inverse, hence the transposed indices. `translate`
    // acts first, so it removes the offset before the inverse axes apply.
    result.setFrame(Point::origin, {a[0], b[0], c[0]}, {a[1], b[1], c[1]}, {a[2], b[2], c[2]}).translate(-offset);
    return true;
}

AffineMatrix AffineMatrix::inverse() const {
    AffineMatrix result;
    inverse(result);
    return result;
}

AffineMatrix AffineMatrix::vectorMatrix() const {
    return frame(Point::origin, Vector(rows[0]), Vector(rows[1]), Vector(rows[2]));
}

// The transposed inverse keeps normals square to surfaces. Scaling x by 2 takes tangent (1, -1, 0)
// to (2, -1, 0) and normal (1, 1, 0) to (0.5, 1, 0), whose dot product is 0. Lengths are not kept.
AffineMatrix AffineMatrix::normalMatrix() const {
    const AffineMatrix m = inverse();
    return frame(Point::origin, {m[0][0], m[1][0], m[2][0]}, {m[0][1], m[1][1], m[2][1]}, {m[0][2], m[1][2], m[2][2]});
}

}  // namespace skLinear
