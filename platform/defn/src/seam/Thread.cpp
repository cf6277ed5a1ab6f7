/*
 * Builds one tube of a stitch in a standard position and places copies of it between pairs of
 * points. The constructor fits the half ellipse of centres together with a radial vector, then
 * sweeps an exact rational circle along them. `between` just remaps control points, so placing a
 * stitch needs no new fit.
 */
#include "seam/Thread.h"

#include <nk/fitter.h>
#include <nk/primitives.h>

namespace defn {

using namespace nk;

Thread::Thread(double span, double diameter, double arch) : mSpan(span) {
    const double radius = diameter / 2, half = span / 2;
    // A flatter ellipse would bend more sharply at its ends than the tube can.
    const double rise = 1.05 * std::sqrt(radius * half) + arch * half / 2;
    // Six values per point: the centre, then a vector of tube radius square to the path in its
    // plane. With `arch` 0 the path's radius of curvature at its ends is rise * rise / half, about
    // 1.1 tube radii, so the tube does not fold over itself there.
    const auto centreAndRadial = [&](double t, double* values) {
        const double cosine = std::cos(kPi * t), sine = std::sin(kPi * t);
        Vec3{half * (1 - cosine), 0, rise * sine}.store(values);
        (radius * normalized({-rise * cosine, 0, half * sine})).store(values + 3);
        return true;
    };
    const auto fit = fitCurve(6, centreAndRadial, {{.degree = 5, .spans = 2, .maxSpans = 32}, radius / 50});
    // Without a fit the tube stays empty and `valid()` reports it.
    if (!fit) return;

    const Spline circle = arc({}, {1, 0, 0}, {0, 1, 0}, 2 * kPi);
    std::vector<Vec3> points;
    std::vector<double> weights;
    for (int j = 0; j < circle.count(); ++j)
        for (int i = 0; i < fit->spline.count(); ++i) {
            // The circle's x follows the radial vector and its y the fixed y axis. u runs in the
            // inner loop, so the points are stored row by row along the tube.
            const double* values = fit->spline.coef(i);
            const Vec3 round = circle.cv(j);
            points.push_back(Vec3::load(values) + round.x * Vec3::load(values + 3) + Vec3{0, round.y * radius, 0});
            weights.push_back(circle.weight(j));
        }
    mTube = Surface(fit->spline.basis, circle.basis, points, weights);
    mTube.formV = NK_CLOSED;
}

Surface Thread::between(const Vec3& from, const Vec3& to, const Vec3& up) const {
    // x is divided by the nominal span and not normalized, so the tube stretches to meet both
    // points while its thickness is kept. `up` must not be parallel to the stitch.
    const Vec3 x = (to - from) / mSpan, y = normalized(cross(up, x)), z = normalized(cross(x, y));
    Surface tube = mTube;
    for (int j = 0; j < tube.v.count(); ++j)
        for (int i = 0; i < tube.u.count(); ++i) {
            const Vec3 p = tube.cv(i, j);
            tube.setCv(i, j, from + p.x * x + p.y * y + p.z * z);
        }
    return tube;
}

}  // namespace defn
