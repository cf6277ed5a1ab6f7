/*
 * Samples splines into points and their parameters, either where nk::tessellate puts them or at
 * even steps through the domain. Both ways end in sampleAt, which evaluates a finished parameter
 * list, so point k belongs to parameter k. TesselateCurve::compute then pairs the two lists as
 * samples with float points.
 */
#include <facetry/TesselateCurve.h>
#include <nk/nkCompactSpline.h>
#include <nk/queries.h>
#include <nk/tessellate.h>

namespace skTess {
namespace {

bool sampleAt(const nk::Spline& spline, std::vector<double> at, sk::vector<skLinear::Point>& points,
              sk::vector<double>& parameters) {
    // An empty list means failure and leaves the caller's outputs as they were.
    if (at.empty()) return false;
    points.clear();
    for (const double t : at) points.push_back(nk::toPoint(spline.point(t)));
    parameters = std::move(at);
    return true;
}

bool adaptiveSamples(const nk::Spline& spline, const nk::MeshOptions& options, sk::vector<skLinear::Point>& points,
                     sk::vector<double>& parameters) {
    return sampleAt(spline, nk::tessellate(spline, options), points, parameters);
}

}  // namespace

bool TesselateCurve::compute() {
    // Cleared first, so that a failed call leaves no samples from an earlier one.
    mData = {};
    if (!isSupported()) return false;
    const nk::Spline value = mSpline->value();
    // With a box diagonal of 1000, a tolerance of 1e-6 is raised to 1e-4; one of zero or less
    // passes unchanged.
    nk::MeshOptions options = meshOptions();
    // Floats hold no more than this near the origin.
    if (options.chordTolerance > 0 && value.valid())
        options.chordTolerance = std::max(options.chordTolerance, 1e-7 * value.box().diagonal());
    sk::vector<skLinear::Point> points;
    sk::vector<double> parameters;
    if (!adaptiveSamples(value, options, points, parameters)) return false;
    sk::vector<CurveSample>& samples = mData.pointLists.emplace_back();
    for (std::size_t k = 0; k < points.size(); ++k) samples.push_back({skLinear::PointFlt(points[k]), parameters[k]});
    return true;
}

bool tesselate_spline_adaptive(const skNK::nkCompactSpline& spline, const TessellationProperties& properties,
                               sk::vector<skLinear::Point>& points, sk::vector<double>& parameters) {
    return properties.isSupported() && adaptiveSamples(spline.value(), properties.meshOptions(), points, parameters);
}

bool sample_spline_fixed_domain(const skNK::nkCompactSpline& spline, int count, sk::vector<skLinear::Point>& points,
                                sk::vector<double>& parameters) {
    const nk::Spline value = spline.value();
    // The steps divide by count - 1, so one sample is too few.
    if (!value.valid() || count < 2) return false;
    std::vector<double> even(count);
    // A count of 5 gives the fractions 0, 0.25, 0.5, 0.75 and 1.
    for (int k = 0; k < count; ++k) even[k] = value.domain().at(k / (count - 1.0));
    return sampleAt(value, std::move(even), points, parameters);
}

}  // namespace skTess
