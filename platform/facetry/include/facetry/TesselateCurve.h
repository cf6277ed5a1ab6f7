#pragma once

#include <facetry/TessellationProperties.h>
#include <plinth/Point.h>
#include <plinth/containers.h>

namespace skNK {
class nkCompactSpline;
}

namespace skTess {

struct CurveSample {
    skLinear::PointFlt position;
    double parameter = 0;
};

struct CurveData {
    /// One list for a tessellated curve, in its direction.
    sk::vector<sk::vector<CurveSample>> pointLists;
};

/// Tessellates a curve, which must outlive it. Its points are floats, so it goes no finer than a ten-millionth of the
/// curve's size, whatever chordal deviation is asked.
class FACETRY_EXPORT TesselateCurve : public TessellationProperties {
public:
    TesselateCurve(const skNK::nkCompactSpline& spline, const TessellationProperties& properties)
        : TessellationProperties(properties), mSpline(&spline) {}

    /// False, leaving no point list, for a curve that is empty or not finite.
    bool compute();
    const CurveData& getCurveData() const { return mData; }

private:
    const skNK::nkCompactSpline* mSpline;
    CurveData mData;
};

/// The points of an adaptive tessellation in double precision, with their parameters, to the chordal deviation as
/// asked. False, changing nothing, on failure.
FACETRY_EXPORT bool tesselate_spline_adaptive(const skNK::nkCompactSpline& spline,
                                              const TessellationProperties& properties,
                                              sk::vector<skLinear::Point>& points, sk::vector<double>& parameters);

/// `count` points at even parameters from one end to the other. False, changing nothing, for an empty curve or a count
/// below 2.
FACETRY_EXPORT bool sample_spline_fixed_domain(const skNK::nkCompactSpline& spline, int count,
                                               sk::vector<skLinear::Point>& points, sk::vector<double>& parameters);

}  // namespace skTess
