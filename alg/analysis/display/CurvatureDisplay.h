#pragma once

#include <defn/display_records.h>
#include <plinth/Matrix.h>
#include <quillory/XSectionVisualOutput.h>
#include <strata/Segment.h>
#include <strata/TriangleIntersect.h>

#include <map>
#include <vector>

namespace skVek::analysis {

struct CombStyle {
    int samples;
    float scale;
    const skLinear::AffineMatrix& toCurvatureSpace;
    const skLinear::AffineMatrix& fromCurvatureSpace;
};

/// Collects the cuts of one patch plane by plane, and draws them as curves with curvature combs.
class CurvatureDisplay {
public:
    /// `normals` and `curvature` have an entry for each vertex; either may be null.
    CurvatureDisplay(const float* normals, const VQ_PrincCurv* curvature, const CombStyle& style);

    /// Records where `plane`, given as {n, d}, cuts the triangle with these three vertex indices.
    void addCut(const int* triangle, const std::array<skGeom::EdgePoint, 2>& ends, const double* plane,
                const skLinear::Plane& displayPlane);
    void showCurvature(XSectionVisualOutput& out, float mergeTolerance);

private:
    /// The ids of the segments index the normals and curvatures.
    struct XSecPlaneRecord {
        std::deque<skGeom::Segment> segments;
        std::vector<skLinear::Normal> normals;
        std::vector<double> curvatures;
        skLinear::Plane plane;
    };

    double curvatureAt(int vertex, const skLinear::Vector& planeNormal) const;
    void drawComb(XSectionVisualOutput& out, XSecPlaneRecord& record, const std::vector<skLinear::Point>& polyline,
                  const std::deque<int>& ids, int count) const;

    const float* mNormals;
    const VQ_PrincCurv* mCurvature;
    CombStyle mStyle;
    skLinear::AffineMatrix mNormalMatrix;
    /// By the height of the plane.
    std::map<double, XSecPlaneRecord> mRecords;
};

}  // namespace skVek::analysis
