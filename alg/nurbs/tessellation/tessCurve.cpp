/*
 * Samples NK splines and hands the points on as flat coordinate arrays, polylines or line strips,
 * and builds degree-one splines back from flat points. Float arrays, polylines and strips draw on
 * samplesOf, while double arrays come from the library's adaptive sampler with the same
 * properties. Failure comes back as false or a null pointer.
 */
#include <facetry/TesselateCurve.h>
#include <nk/build.h>
#include <nk/nkCompactSpline.h>
#include <quillory/tessCurve.h>

namespace skVek {
namespace {

skTess::TessellationProperties curveProperties(double tolerance) {
    skTess::TessellationProperties properties(skTess::kTriangleTessellation);
    properties.setSampleType(skTess::kAdaptiveCurveSampling);
    properties.setAdaptive(true);
    properties.setChordalDeviation(tolerance);
    properties.setNormalTolerance(10.0);
    return properties;
}

/// Empty on failure.
sk::vector<skTess::CurveSample> samplesOf(const nk_spline* curve, double tolerance) {
    const skNK::nkCompactSpline compact(curve);
    skTess::TesselateCurve tessellator(compact, curveProperties(tolerance));
    if (!tessellator.compute()) return {};
    // Only the first point list is used. It is returned by value, so it outlives the tessellator.
    return tessellator.getCurveData().pointLists.front();
}

}  // namespace

bool tessCrvToPoints(const nk_spline* curve, sk::vector<float>& points, double tolerance) {
    const auto samples = samplesOf(curve, tolerance);
    if (samples.empty()) return false;
    // Resized only after the check, so a failed call leaves the caller's points as they were.
    // Coordinates are packed in threes: sample 2 fills indices 6 to 8.
    points.resize(3 * samples.size());
    for (std::size_t k = 0; k < samples.size(); ++k) samples[k].position.copyTo(&points[3 * k]);
    return true;
}

bool tessCrvToPoints(const nk_spline* curve, sk::vector<double>& points, double tolerance) {
    sk::vector<skLinear::Point> samples;
    sk::vector<double> parameters;
    if (!skTess::tesselate_spline_adaptive(skNK::nkCompactSpline(curve), curveProperties(tolerance), samples,
                                           parameters))
        return false;
    points.resize(3 * samples.size());
    for (std::size_t k = 0; k < samples.size(); ++k) samples[k].copyTo(&points[3 * k]);
    return true;
}

bool tessCrvToPolyline(const nk_spline* curve, skGeom::Polyline& polyline, double tolerance) {
    std::vector<skGeom::Polyline::vertex> vertices;
    for (const skTess::CurveSample& sample : samplesOf(curve, tolerance))
        vertices.push_back({skLinear::Point(sample.position), sample.parameter});
    if (vertices.empty()) return false;
    polyline.initialize(static_cast<int>(vertices.size()), vertices.data());
    polyline.modified();
    return true;
}

bool tessCrvToStrips(const nk_spline* curve, skGeom::LineStrips& strips, double tolerance) {
    // Cleared first, so a failed call leaves the strips empty, whereas the polyline version leaves
    // its target untouched.
    strips = {};
    for (const skTess::CurveSample& sample : samplesOf(curve, tolerance)) strips.points.push_back(sample.position);
    if (strips.points.empty()) return false;
    // All points form a single strip, so its one length is the point count.
    strips.lengths = {static_cast<int>(strips.points.size())};
    return true;
}

bool tessCrvUniformToPolyline(const nk_spline* curve, skGeom::Polyline& polyline, int count) {
    sk::vector<skLinear::Point> points;
    sk::vector<double> parameters;
    if (!skTess::sample_spline_fixed_domain(skNK::nkCompactSpline(curve), count, points, parameters)) return false;
    polyline.initialize(count, points.data(), parameters.data());
    return true;
}

nk_spline* tessCrvFromPoint(sk::vector<double>& points) {
    // Twelve coordinates make 4 points and 3 spans. One point gives 0 and an empty vector gives
    // -1, and both end in a null result.
    const int spans = static_cast<int>(points.size() / 3) - 1;
    return spans > 0 ? nk_bs_array(1, spans, NK_POLYNOMIAL, NK_OPEN, points.data(), 3, nullptr, nullptr) : nullptr;
}

nk_spline* tessCrvFromPoint(const sk::vector<float>& points) {
    // The double overload takes a non-const reference, so the floats are widened into a local
    // copy.
    sk::vector<double> widened(points.begin(), points.end());
    return tessCrvFromPoint(widened);
}

nk_spline* tessCrvToDeg1(const nk_spline* curve, double tolerance) {
    sk::vector<double> points;
    return tessCrvToPoints(curve, points, tolerance) ? tessCrvFromPoint(points) : nullptr;
}

}  // namespace skVek
