/*
 * Builds the cross-section between two end points, either as a spline fitted to a circular arc or
 * as a blend with matching derivatives. A blend leaves both ends at one common speed: the length
 * of the comparable arc, or the speed at which the curvature in the middle reaches the inverse of
 * `centreRadius`. Failure at any stage travels outward as an empty spline.
 */
#include <defn/fillet_section.h>

#include <defn/hermite.h>
#include <nk/fitter.h>
#include <nk/reshape.h>

namespace defn {

using namespace nk;

namespace {

/// The arc between two tangents. Where no circle has both, it is the nearest thing: a rational cubic.
class TangentArc {
public:
    TangentArc(const CurvePoint& start, const CurvePoint& end)
        : mChord(end.point - start.point),
          mStartTangent(normalized(start.d1)),
          mEndTangent(normalized(end.d1)),
          mHalfSweep(std::max((angleBetween(start.d1, mChord) + angleBetween(end.d1, mChord)) / 2, 1e-8)) {}

    double length() const { return norm(mChord) * mHalfSweep / std::sin(mHalfSweep); }
    Vec3 startVelocity() const { return length() * mStartTangent; }
    Vec3 endVelocity() const { return length() * mEndTangent; }

    /// The offset from the start at this fraction of the sweep.
    Vec3 offsetAt(double fraction) const {
        // Maps fractions 0, 0.5 and 1 to themselves and bends those between so that equal
        // fractions cover equal angles. Hence the speed is constant and equals the arc's length,
        // which the fit takes as its end derivatives.
        const double t = (1 + std::tan(mHalfSweep * (fraction - 0.5)) / std::tan(mHalfSweep / 2)) / 2, s = 1 - t;
        const double weight = 1 + 2 * std::cos(mHalfSweep);
        const Vec3 handles = norm(mChord) * s * t * (s * mStartTangent - t * mEndTangent);
        return (handles + t * t * (weight * s + t) * mChord) / (s * s * s + weight * s * t + t * t * t);
    }

private:
    // `mChord` must be declared before `mHalfSweep`, whose initializer reads it.
    Vec3 mChord, mStartTangent, mEndTangent;
    double mHalfSweep;
};

Spline circularSection(const CurvePoint& start, const CurvePoint& end, const SectionShape& shape) {
    const TangentArc arc(start, end);
    const Vec3 from = arc.startVelocity(), to = arc.endVelocity();
    const CurveFitOptions options{{.degree = std::max(shape.degree, 3), .spans = shape.arcSpans, .maxSpans = 64},
                                  shape.arcTolerance,
                                  {from.x, from.y, from.z},
                                  {to.x, to.y, to.z}};
    const auto fit = fitCurve([&](double t) { return start.point + arc.offsetAt(t); }, options);
    return fit ? fit->spline : Spline{};
}

// An empty curve counts as straight, so the search treats it as not yet curved enough.
double middleCurvature(const Spline& curve) { return curve.valid() ? norm(byArcLength(curve.evaluate(0.5, 2)).d2) : 0; }

/// The least speed at which `excess`, which is negative for a blend without handles, vanishes; 0 when there is none.
template <class Excess>
double firstRoot(const Excess& excess, double natural) {
    double low = 0, high = natural / 2;
    double atLow = -1, atHigh = excess(high);
    // Grows the speed by 15 % at a time to bracket the first sign change, up to about 134 times
    // the natural speed.
    for (int step = 0; !(atHigh >= 0); ++step) {
        if (step == 40) return 0;
        low = high;
        atLow = atHigh;
        high *= 1.15;
        atHigh = excess(high);
    }
    // False position, which halves the value of an end that stays so that both close in.
    for (int step = 0; step < 100 && std::abs(atHigh) > 1e-13 && std::abs(high - low) > 1e-14 * natural; ++step) {
        const double next = high - atHigh * (high - low) / (atHigh - atLow), atNext = excess(next);
        // Opposite signs put the root between the last two points; otherwise the old low end stays
        // and its value is halved.
        if (atNext * atHigh < 0) {
            low = high;
            atLow = atHigh;
        } else {
            atLow /= 2;
        }
        high = next;
        atHigh = atNext;
    }
    // A sign change without a small value is a jump, not a root. The 0 then makes `blendCurve`
    // refuse, and the section comes out empty.
    return std::abs(atHigh) < 1e-6 ? high : 0;
}

Spline blendSection(const CurvePoint& start, const CurvePoint& end, const SectionShape& shape) {
    const auto withSpeed = [&](double speed) {
        return blendCurve({start, shape.order, speed, shape.startShape}, {end, shape.order, speed, shape.endShape});
    };
    const double natural = TangentArc(start, end).length();
    if (shape.order == 0 || shape.centreRadius == 0) return withSpeed(natural);
    // With a radius of 2, a curvature of 0.4 gives -0.2: the handles are still too short.
    const auto excess = [&](double speed) { return middleCurvature(withSpeed(speed)) * shape.centreRadius - 1; };
    return withSpeed(firstRoot(excess, natural));
}

}  // namespace

Spline filletSection(const CurvePoint& start, const CurvePoint& end, const SectionShape& shape) {
    const bool tangent = shape.circular || shape.order > 0;
    if (!(distance(start.point, end.point) > 0) || shape.degree > NK_MAX_DEGREE) return {};
    if (tangent && !(norm(start.d1) > 0 && norm(end.d1) > 0)) return {};
    if (shape.circular) return circularSection(start, end, shape);
    const Spline section = blendSection(start, end, shape);
    return section.valid() ? elevated(section, shape.degree) : section;
}

}  // namespace defn
