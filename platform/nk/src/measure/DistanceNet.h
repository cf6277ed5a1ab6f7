#pragma once

#include <nk/Spline.h>
#include <nk/Surface.h>

#include <optional>

namespace nk {

/// The squared distance from a target to one span, as a quotient of two polynomials in Bernstein form. Their
/// coefficients bound it, which shows where the span comes nearer than a given distance, or that it does nowhere.
/// A curve is a net of one row, along u.
class DistanceNet {
public:
    DistanceNet(const Spline& spline, int span, const Vec3& target);
    DistanceNet(const Surface& surface, int spanU, int spanV, const Vec3& target);

    const Rect& range() const { return mRange; }

    /// Whether the coefficients alone show every point to be farther than `distance`, by more than rounding.
    bool staysBeyond(double distance) const;
    /// Where the least coefficient lies: a start for a descent.
    Vec2 likelyNearest() const;
    /// A point that is nearer than `distance` by more than rounding, if there is one. A known local `minimum` at
    /// which the distance is `minimumDistance` shortens the search.
    std::optional<Vec2> findNearer(double distance, Vec2 minimum, double minimumDistance) const;

private:
    /// A homogeneous control point, relative to the target.
    struct Offset {
        Vec3 weighted;
        double weight;
    };

    static Offset offsetOf(const double* coef, int dim, bool rational, const Vec3& target);
    static void toBezier(Offset* points, int step, const Basis& basis, int span);
    void square(std::vector<Offset>& points, int degreeU, int degreeV, bool rational, const Vec3& target);

    Rect mRange;
    int mCountU = 0, mCountV = 0;
    std::vector<double> mNumerator, mDenominator;  ///< u runs fastest.
    double mRounding = 0;                          ///< Of a distance, from the size of the coordinates.
    double mSquaredRounding = 0;                   ///< Of a squared distance, from the size of the coefficients.
};

}  // namespace nk
