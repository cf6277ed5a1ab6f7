#pragma once

#include <facetry/export.h>

namespace nk {
struct MeshOptions;
}

namespace skTess {

/// Triangles for surfaces and line segments for curves: the only kind of output.
inline constexpr int kTriangleTessellation = 1;

enum SampleType : int {
    kAdaptiveSurfaceSampling = 1,
    kAdaptiveCurveSampling = 3,
    kFixedSpanSampling = 5,  ///< Every span is cut into the maximum number of span subdivisions.
};

/// How finely to tessellate. A limit that is not positive is none.
class FACETRY_EXPORT TessellationProperties {
public:
    explicit TessellationProperties(int tessellationType = kTriangleTessellation) : mType(tessellationType) {}

    void setSampleType(int type) { mSampleType = type; }
    /// Without, sampling is fixed whatever the sample type.
    void setAdaptive(bool adaptive) { mAdaptive = adaptive; }
    void setChordalDeviation(double deviation) { mChordalDeviation = deviation; }
    /// The greatest turn of the normal, or of a curve's tangent, along one edge.
    void setNormalTolerance(double degrees) { mNormalTolerance = degrees; }
    void setMaxChordLength(double length) { mMaxChordLength = length; }
    /// Of each direction of the whole domain.
    void setMinSubdivisions(int count) { mMinSubdivisions = count; }
    void setMaxSpanSubdivisions(int count) { mMaxSpanSubdivisions = count; }

    /// Nothing can be computed with any other type than `kTriangleTessellation`.
    bool isSupported() const { return mType == kTriangleTessellation; }
    nk::MeshOptions meshOptions() const;

private:
    int mType;
    int mSampleType = kAdaptiveSurfaceSampling;
    bool mAdaptive = true;
    double mChordalDeviation = 0;
    double mNormalTolerance = 0;
    double mMaxChordLength = 0;
    int mMinSubdivisions = 0;
    int mMaxSpanSubdivisions = 0;
};

}  // namespace skTess
