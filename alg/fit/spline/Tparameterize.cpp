/*
 * Gives each point of a sequence a parameter by summing the steps between neighbours. The
 * parameterize methods take n - 1 steps from distances(), which the subclasses define, then scale
 * the sums or stretch them over an interval. Steps may be equal, chord lengths, their square
 * roots, or values from a metric that the TaffineParameterize constructor builds out of points. An
 * empty list of steps passes through as an empty result, so a single point gets no parameter.
 */
#include <quillory/Tparameterize.h>

#include "negligible.h"

#include <parlo/factorisations.h>

#include <algorithm>
#include <numbers>

namespace {

// The floor applies to each step, so with a positive minimalValue even coinciding points get
// increasing parameters.
template <class Measure>
DoubleVec measureChords(const TtupleVector& points, double minimalValue, Measure measure) {
    DoubleVec steps(std::max(points.count() - 1, 0));
    for (int i = 0; i < steps.length(); ++i)
        steps[i] = std::max(minimalValue, measure(points.realPoint(i), points.realPoint(i + 1)));
    return steps;
}

double chordLength(const DoubleVec& a, const DoubleVec& b) { return (a - b).vecLen(); }

/// The turn between two sides of a triangle, at most a right angle.
double turningAngle(double before, double after, double across) {
    // Law of cosines for the corner between the sides. Sides 1 and 1 with 2 across give -1, a
    // straight run without a turn; sqrt(3) across gives -0.5 and a turn of pi / 3. Sharper
    // corners, with a cosine of zero or more, are cut off at pi / 2.
    const double cosine = (before * before + after * after - across * across) / (2 * before * after);
    if (fit::isNegligible(cosine + 1)) return 0;
    return cosine > -1 && cosine < 0 ? std::numbers::pi - std::acos(cosine) : std::numbers::pi / 2;
}

}  // namespace

Tparameterize::~Tparameterize() = default;

DoubleVec Tparameterize::parameterize(const TtupleVector& points, double scale) const {
    const DoubleVec steps = distances(points);
    if (steps.empty()) return {};
    DoubleVec parameters(steps.length() + 1);
    // Relies on the first entry starting at zero: steps 1, 2, 3 give 0, 1, 3, 6.
    for (int i = 0; i < steps.length(); ++i) parameters[i + 1] = parameters[i] + steps[i];
    if (!fit::isNegligible(scale - 1)) parameters *= scale;
    return parameters;
}

DoubleVec Tparameterize::parameterize(const TtupleVector& points, double start, double end) const {
    DoubleVec parameters = parameterize(points, 1.0);
    // An interval of negligible length is ignored and the unscaled sums come back. Otherwise sums
    // 0, 1, 3, 6 over 2 to 5 become 2, 2.5, 3.5, 5.
    if (parameters.empty() || fit::isNegligible(end - start)) return parameters;
    const double total = parameters[parameters.length() - 1];
    if (fit::isNegligible(total)) return parameters;
    for (int i = 0; i < parameters.length(); ++i) parameters[i] = std::lerp(start, end, parameters[i] / total);
    return parameters;
}

DoubleVec TuniformParameterize::distances(const TtupleVector& points) const {
    return DoubleVec(std::max(points.count() - 1, 0), 1.0);
}

DoubleVec TchordParameterize::distances(const TtupleVector& points) const {
    return measureChords(points, minimalValue(), chordLength);
}

DoubleVec TcentripetalParameterize::distances(const TtupleVector& points) const {
    return measureChords(points, minimalValue(),
                         [](const DoubleVec& a, const DoubleVec& b) { return std::sqrt(chordLength(a, b)); });
}

TaffineParameterize::TaffineParameterize(const TtupleVector& points, double minimalValue)
    : Tparameterize(minimalValue) {
    const DoubleGenMat centred = points.columns().copy();
    for (int k = 0; k < centred.rows(); ++k) centred.row(k) += -centred.row(k).mean();
    const DoubleGenMat moments = transProduct(centred, centred);
    mMetric = transposeProduct(moments, moments);
    mMetric /= std::max(points.count(), 1);

    // Points that do not fill their space, such as points on one plane in 3D, can leave the matrix
    // without an inverse; distance() then uses the plain chord length.
    const DoubleGenFact factors(mMetric);
    mGoodPoints = !factors.fail();
    if (mGoodPoints) mMetric = factors.inverse();
}

TaffineParameterize& TaffineParameterize::operator=(const TaffineParameterize& other) {
    Tparameterize::operator=(other);
    mGoodPoints = other.mGoodPoints;
    mMetric.reference(other.mMetric.copy());
    return *this;
}

double TaffineParameterize::distance(const DoubleVec& a, const DoubleVec& b) const {
    const DoubleVec chord = a - b;
    return mGoodPoints ? dot(chord, product(mMetric, chord)) : chord.vecLen();
}

DoubleVec TaffineParameterize::distances(const TtupleVector& points) const {
    if (!correctTuple(points.tupleSize())) return {};
    return measureChords(points, minimalValue(),
                         [this](const DoubleVec& a, const DoubleVec& b) { return distance(a, b); });
}

DoubleVec TaffineAngleParameterize::distances(const TtupleVector& points) const {
    const DoubleVec chords = TaffineParameterize::distances(points);
    DoubleVec steps = chords.copy();
    for (int i = 1; i < chords.length() && goodPoints(); ++i) {
        const double before = chords[i - 1];
        const double after = chords[i];
        if (before + after <= 0) continue;
        const double angle = turningAngle(before, after, distance(points.realPoint(i - 1), points.realPoint(i + 1)));
        // Both sides of a corner grow by the same amount, worked out from the unchanged chords: 2
        // and 2 at a right angle give 1.5 * pi / 2 * 4 / 4, about 2.36, for each.
        const double detour = 1.5 * angle * before * after / (before + after);
        steps[i - 1] += detour;
        steps[i] += detour;
    }
    return steps;
}
