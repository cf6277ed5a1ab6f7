/*
 * Makes the curves and surfaces that tests start from, and measures how far two shapes lie apart.
 * The exact shapes come from lines and arcs that are extruded or revolved; the irregular ones get
 * their control points, weights and knots from sines, so they are uneven yet the same on each run.
 * The comparisons treat NaN as a failure, never as a match.
 */
#include "NurbsFixtures.h"

#include <nk/primitives.h>
#include <nk/reshape.h>

#include <ostream>

using namespace nk;

// It stands in the namespace of `Vec3` so that GoogleTest finds it by argument-dependent lookup;
// `isNear` prints its points through it.
void nk::PrintTo(const Vec3& v, std::ostream* out) { *out << '(' << v.x << ", " << v.y << ", " << v.z << ')'; }

namespace fixtures {
namespace {

Basis unevenBasis(int degree, int spans, bool periodic) {
    std::vector<double> breakpoints{0};
    // No breakpoint moves by more than 0.35, so neighbours stay at least 0.3 apart and in order.
    // The first two inner ones are about 1.26 and 1.65. The ends stay exactly at 0 and `spans`.
    for (int i = 1; i < spans; ++i) breakpoints.push_back(i + 0.35 * std::sin(2.3 * i));
    breakpoints.push_back(spans);
    return periodic ? Basis::periodic(degree, breakpoints) : Basis::clamped(degree, breakpoints);
}

/// NaN counts as infinitely far.
double larger(double worst, double gap) { return std::isnan(gap) ? kInfinity : std::max(worst, gap); }

}  // namespace

Spline circle(double radius, const Vec3& centre) { return arc(centre, {radius, 0, 0}, {0, radius, 0}, 2 * kPi); }

Spline polyline(const std::vector<Vec3>& points, int dim) {
    // Point k lies at parameter k. At least two points are needed to give a span.
    const int spans = static_cast<int>(points.size()) - 1;
    return Spline(Basis::uniform(1, spans, {0, static_cast<double>(spans)}), points, {}, dim);
}

Spline bezier(const std::vector<Vec3>& points, int dim) {
    return Spline(Basis::bezier(static_cast<int>(points.size()) - 1), points, {}, dim);
}

Spline periodicCubic() {
    // Four spans of degree 3 take seven control points, so the first three are repeated at the end
    // as the periodic overlap.
    const Vec3 points[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    Spline spline(Basis::uniform(3, 4, {0, 4}, true), points);
    spline.form = NK_PERIODIC;
    return spline;
}

Spline wavyCurve(int degree, int spans, int form, bool rational) {
    const int count = spans + degree;
    // A periodic curve repeats its first `degree` points and a closed one just its first. With
    // degree 3 and 5 spans there are 8 control points, of which 5 are distinct when periodic, 7
    // when closed and 8 when open. Taking `index % distinct` makes the repeats, weights included,
    // exactly equal.
    const int distinct = form == NK_PERIODIC ? spans : form == NK_CLOSED ? count - 1 : count;
    std::vector<Vec3> points;
    std::vector<double> weights;
    for (int index = 0; index < count; ++index) {
        const int i = index % distinct;
        // An open curve covers less than three quarters of a turn, which keeps its ends apart.
        const double angle = (form == NK_OPEN ? 1.5 : 2) * kPi * i / distinct, radius = 3 + 0.5 * std::sin(1.7 * i);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle), 0.4 * std::cos(2.1 * i)});
        if (rational) weights.push_back(1.2 + 0.5 * std::sin(1.3 * i));
    }
    Spline spline(unevenBasis(degree, spans, form == NK_PERIODIC), points, weights);
    spline.form = form;
    return spline;
}

Surface plane(double width, double height) { return extruded(line({}, {width, 0, 0}), {0, height, 0}); }

Surface cylinder(double radius, double height) { return extruded(circle(radius), {0, 0, height}); }

Surface sphere(double radius, const Vec3& centre) {
    // The half circle starts at the south pole, passes the +x side and ends at the north pole,
    // which sets the direction of v.
    return revolved(arc(centre, {0, 0, -radius}, {radius, 0, 0}, kPi), centre, {0, 0, 1});
}

Surface torus(double major, double minor) {
    return revolved(arc({major, 0, 0}, {minor, 0, 0}, {0, 0, minor}, 2 * kPi), {}, {0, 0, 1});
}

Surface wave(int spans) {
    const Basis basis = Basis::uniform(3, spans, {0, static_cast<double>(spans)});
    Surface surface(basis, basis, 3);
    for (int j = 0; j < basis.count(); ++j)
        for (int i = 0; i < basis.count(); ++i)
            surface.setCv(i, j, {1.0 * i, 1.0 * j, std::sin(0.4 * i) * std::cos(0.3 * j)});
    return surface;
}

Surface wavySurface(int degreeU, int spansU, int formU, bool rational) {
    const Basis across = unevenBasis(3, 3, false);
    std::vector<Spline> rows(across.count(), wavyCurve(degreeU, spansU, formU, rational));
    for (int j = 0; j < across.count(); ++j) {
        Spline& row = rows[j];
        for (int i = 0; i < row.count(); ++i)
            row.setCv(i, (1 + 0.2 * std::sin(1.1 * j)) * row.cv(i) + Vec3{0, 0, 1.0 * j});
        // The factor multiplies whole coefficients and differs from row to row, so the weights
        // vary in v as well as in u. It lies between 0.7 and 1.3 and so keeps them positive.
        if (rational)
            for (double& value : row.coefs) value *= 1 + 0.3 * std::cos(1.9 * j);
    }
    return fromRows(rows, across);
}

testing::AssertionResult isNear(const Vec3& actual, const Vec3& expected, double tolerance) {
    if (distance(actual, expected) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is " << distance(actual, expected)
                                       << " from " << testing::PrintToString(expected);
}

// Takes 200 samples, both ends included, so a narrow gap between samples can go unseen. Both
// curves are evaluated at the same parameter, so the same shape with another parametrization does
// deviate. An invalid curve counts as infinitely far.
double deviation(const Spline& a, const Spline& b) {
    if (!a.valid() || !b.valid()) return kInfinity;
    double worst = 0;
    for (int i = 0; i <= 199; ++i) {
        const double t = a.domain().at(i / 199.0);
        worst = larger(worst, distance(a.point(t), b.point(t)));
    }
    return worst;
}

double deviation(const Surface& a, const Surface& b) {
    if (!a.valid() || !b.valid()) return kInfinity;
    double worst = 0;
    for (int i = 0; i <= 37; ++i) {
        for (int j = 0; j <= 23; ++j) {
            const Vec2 uv = a.domain().at(i / 37.0, j / 23.0);
            worst = larger(worst, distance(a.point(uv), b.point(uv)));
        }
    }
    return worst;
}

}  // namespace fixtures
