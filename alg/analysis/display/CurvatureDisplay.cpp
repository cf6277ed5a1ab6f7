/*
 * Draws the curves along which planes cut a patch, with teeth that show their curvature. Cuts are
 * gathered with addCut() first, because showCurvature() chains the segments of a plane into
 * polylines. The ids on the segments lead drawComb() back to the normals and curvatures at the cut
 * ends. Teeth are built in curvature space and brought back for drawing.
 */
#include "display/CurvatureDisplay.h"

#include "display/comb_drawing.h"
#include "sections/chain_segments.h"

#include <nk/nodes.h>
#include <quillory/mo_curv_calc.h>
#include <strata/PointMesh.h>
#include <strata/Polyline.h>

namespace skVek::analysis {

using namespace skLinear;

namespace {

/// Finds evenly spaced places along a polyline of two or more points.
class ArcLengthSampler {
public:
    /// `fraction` of the way from vertex `span` to the next.
    struct Sample {
        Point point;
        int span;
        double fraction;
    };

    // The count must be at least 2, as the step divides by count - 1: 5 samples on a length of 8
    // lie 2 apart.
    ArcLengthSampler(const std::vector<Point>& points, int count) {
        mPolyline.initializeArcLength(static_cast<int>(points.size()), points.data());
        mStep = mPolyline.domain().max / (count - 1);
    }

    Sample sample(int k) const {
        const int span = mPolyline.findSpan(k * mStep);
        const skGeom::Polyline::vertex& from = mPolyline.getVertex(span);
        const skGeom::Polyline::vertex& to = mPolyline.getVertex(span + 1);
        const double length = to.parameter - from.parameter;
        // Two vertices at one place would divide by zero, and rounding can carry the last sample
        // just past the end.
        const double fraction = length > 0 ? std::min((k * mStep - from.parameter) / length, 1.0) : 1.0;
        return {lerp(from.point, to.point, fraction), span, fraction};
    }

private:
    skGeom::Polyline mPolyline;
    double mStep;
};

std::vector<Point> controlPointsOf(const nk_spline& spline) {
    std::vector<Point> points;
    nk::forEachCv(spline, [&](const double* cv) { points.emplace_back(cv); });
    return points;
}

}  // namespace

// The style refers to its matrices and the arrays are not copied, so all of them must outlive this
// object.
CurvatureDisplay::CurvatureDisplay(const float* normals, const VQ_PrincCurv* curvature, const CombStyle& style)
    : mNormals(normals), mCurvature(curvature), mStyle(style), mNormalMatrix(style.toCurvatureSpace.normalMatrix()) {}

double CurvatureDisplay::curvatureAt(int vertex, const Vector& planeNormal) const {
    // Without curvatures the comb lies flat on the curve.
    if (!mCurvature) return 0;
    const VQ_PrincCurv& at = mCurvature[vertex];
    // planeNormal must already be in curvature space, where this brings the vertex normal.
    const Vector normal = skGeom::vectorAt(mNormals, vertex) * mNormalMatrix;
    double curvature = 0;
    MO_curv_calc_anydir_d(at.su, at.sv, at.l, at.m, at.n, planeNormal.data(), normal.data(), &curvature);
    return curvature;
}

void CurvatureDisplay::addCut(const int* triangle, const std::array<skGeom::EdgePoint, 2>& ends, const double* plane,
                              const Plane& displayPlane) {
    if (!mNormals) return;
    // For a plane n.x + d = 0 with unit n the height is -d. Cuts share a record only if their d is
    // exactly equal, and planes that differ in n alone would share one too.
    XSecPlaneRecord& record = mRecords[-plane[3]];
    record.plane = displayPlane;
    // Each cut adds two entries, so the first has the ids 0 and 1 and the second 2 and 3.
    const int id = static_cast<int>(record.normals.size());
    record.segments.emplace_back(ends[0].point, ends[1].point).setIds(id, id + 1);
    const Vector planeNormal = Vector(plane) * mNormalMatrix;
    for (const skGeom::EdgePoint& end : ends) {
        const int from = triangle[end.edge[1]];
        const int to = triangle[end.edge[0]];
        record.normals.emplace_back(lerp(skGeom::vectorAt(mNormals, from), skGeom::vectorAt(mNormals, to), end.t));
        record.curvatures.push_back(std::lerp(curvatureAt(from, planeNormal), curvatureAt(to, planeNormal), end.t));
    }
}

void CurvatureDisplay::showCurvature(XSectionVisualOutput& out, float mergeTolerance) {
    for (auto& [height, record] : mRecords) {
        SplineList curves;
        IdSequences ids;
        chainSegments(curves, &ids, nullptr, record.segments, mergeTolerance);
        const std::vector<int> counts = distributeSamples(curves, mStyle.samples + 1.0);
        std::size_t index = 0;
        for (const auto& curve : curves) {
            if (curve.get()) drawComb(out, record, controlPointsOf(*curve.get()), ids[index], counts[index]);
            // Skipped curves count too, or the ids and counts would go to the wrong curve.
            ++index;
        }
    }
}

void CurvatureDisplay::drawComb(XSectionVisualOutput& out, XSecPlaneRecord& record, const std::vector<Point>& polyline,
                                const std::deque<int>& ids, int count) const {
    const Normal planeNormal = record.plane.normal * mNormalMatrix;
    const ArcLengthSampler sampler(polyline, count);
    std::vector<float> bases(3 * static_cast<std::size_t>(count));
    std::vector<float> tips(bases.size());
    out.begin(XSectionVisualOutput::kCombTeeth);
    for (int k = 0; k < count; ++k) {
        const auto [base, span, fraction] = sampler.sample(k);
        // ids has an entry for each vertex of the polyline, so span picks the two ends to blend.
        const int from = ids[span];
        const int to = ids[span + 1];
        const double curvature = std::lerp(record.curvatures[from], record.curvatures[to], fraction);
        const Vector normal =
            Normal(lerp<Vector>(record.normals[from], record.normals[to], fraction)) * mStyle.toCurvatureSpace;
        // The double cross product takes out the normal's part along the plane normal, which keeps
        // the tooth in the cutting plane.
        const Vector tooth = cross(cross(planeNormal, normal), planeNormal) * (mStyle.scale * curvature);
        const Point tip = (base * mStyle.toCurvatureSpace + tooth) * mStyle.fromCurvatureSpace;
        skGeom::storeAt(bases.data(), k, base);
        skGeom::storeAt(tips.data(), k, tip);
        out.line(base.data(), tip.data(), &record.plane);
    }
    out.end();
    drawPolyline(out, XSectionVisualOutput::kSection, bases, &record.plane);
    drawPolyline(out, XSectionVisualOutput::kCombOutline, tips, &record.plane);
}

}  // namespace skVek::analysis
