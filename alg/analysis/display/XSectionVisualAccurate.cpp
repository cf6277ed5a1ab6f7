/*
 * Cuts an exact surface or face with a row of parallel planes and draws the resulting spline
 * curves, optionally with comb teeth. The curves are stored by plane in the implementation object,
 * and both drawing steps read them from there, so they must be filled in first. They outlive the
 * call and are replaced by the next one. Teeth stand on the surface at the point nearest to each
 * curve sample, along the surface normal there.
 */
#include <quillory/XSectionVisualAccurate.h>

#include "display/comb_drawing.h"
#include "sections/sweep.h"

#include <nk/eval.h>
#include <nk/face_queries.h>
#include <nk/objects.h>
#include <nk/queries.h>
#include <quillory/NurbsSections.h>
#include <quillory/tessCurve.h>
#include <strata/Polyline.h>

#include <optional>

namespace skVek {

using namespace skLinear;

namespace {

/// The point of the plane normal . x + d = 0 on the last coordinate axis that meets it.
Point pointOnPlane(const Normal& normal, double d) {
    // Tries z, then y, then x, and skips an axis that runs along the plane or meets it too far
    // out. For normal (0, 0.6, 0.8) and d = -4 the z axis serves: 4 / 0.8 gives (0, 0, 5). If no
    // axis will do, the origin is returned.
    for (int axis = 2; axis >= 0; --axis)
        if (normal[axis] != 0 && std::abs(d / normal[axis]) < rangeLimit)
            return analysis::axisPlane(axis, -d / normal[axis]).point;
    return Point::origin;
}

/// The point of a surface or face nearest to `point`, with the normal there.
std::optional<Line> nearestNormal(nk_ob* object, const Point& point) {
    Point2 uv;
    if (nk_id_object(object) == NK_ID_SURFACE)
        skNK::closestPoint(static_cast<nk_surface*>(object), point, uv);
    else if (nk_id_object(object) == NK_ID_FACE)
        skNK::closestPoint(static_cast<nk_face*>(object), point, uv, nullptr, nullptr);
    Point foot;
    Vector normal;
    // A failed evaluation or a zero normal gives no direction to draw in, so that sample gets no
    // tooth.
    if (nk_eval2_0normal(uv[0], uv[1], object, foot.data(), normal.data()) != 0 || normal == Vector::zero)
        return std::nullopt;
    return Line(foot, normal);
}

}  // namespace

class AccurateXSectionsImpl : public sk::ImplBase {
public:
    explicit AccurateXSectionsImpl(XSectionVisualOutput& out) : mOut(out) {}

    void drawCurves() const {
        for (const SplineList& curves : sectionCurves)
            for (const auto& curve : curves) {
                sk::vector<float> points;
                tessCrvToPoints(curve.get(), points, 0.001);
                analysis::drawPolyline(mOut, XSectionVisualOutput::kSection, points, nullptr);
            }
    }

    void showAccurateCurvature(nk_ob* object, int samples, float combScale) const {
        for (const SplineList& curves : sectionCurves) {
            // The samples are shared out anew for each plane, so `samples` is a number per plane
            // and not for the whole call. The counts come in the order of the curves, which lets
            // one iterator run beside them.
            const std::vector<int> counts = analysis::distributeSamples(curves, samples);
            auto count = counts.begin();
            for (const auto& curve : curves) drawTeeth(object, curve.get(), *count++, 0.01 * std::abs(combScale));
        }
    }

    /// The curves of the last call, by plane.
    std::vector<SplineList> sectionCurves;

private:
    void drawTeeth(nk_ob* object, const nk_spline* curve, int count, double scale) const {
        skGeom::Polyline samples;
        tessCrvUniformToPolyline(curve, samples, count);
        mOut.begin(XSectionVisualOutput::kCombTeeth);
        for (const skGeom::Polyline::vertex& sample : samples.vertices()) {
            Point point;
            Vector second;
            nk_eval1_2(sample.parameter, curve, point.data(), nullptr, second.data());
            if (const std::optional<Line> tooth = nearestNormal(object, point)) {
                // The tooth's length is the length of the second derivative times the scale. A
                // `combScale` of 2 makes the scale 0.02, so a derivative of length 5 gives a tooth
                // of 0.1. The sign of `combScale` has been dropped, so it cannot turn the teeth
                // over.
                const Point tip = tooth->origin + tooth->direction * (scale * second.length());
                mOut.line(tooth->origin.data(), tip.data(), nullptr);
            }
        }
        mOut.end();
    }

    XSectionVisualOutput& mOut;
};

XSectionVisualAccurate::XSectionVisualAccurate(XSectionVisualOutput& out)
    : mImpl(std::make_unique<AccurateXSectionsImpl>(out)) {}

void XSectionVisualAccurate::sections(skNK::NKSharedHandle<nk_ob> object, bool faceRing, const Normal& normal,
                                      const Range1d& range, double step, double tolerance, bool showCurvature,
                                      int samples, float combScale) {
    // Cleared before the range is looked at, so an empty range also forgets the curves of the call
    // before.
    mImpl->sectionCurves.clear();
    if (range.isEmpty()) return;
    // Without a positive step there is one plane, at the lower end of the range. Positions are the
    // d of normal . x + d = 0, so position 3 lies at normal . x = -3. A plane without curves still
    // takes up an entry.
    for (const double d : step > 0 ? analysis::sweepPositions(range.min, range.max, step) : std::vector{range.min})
        NurbsPlaneIntersection()(object, Plane(pointOnPlane(normal, d), normal), tolerance, faceRing ? 1 : 0,
                                 mImpl->sectionCurves.emplace_back());
    mImpl->drawCurves();
    if (showCurvature) mImpl->showAccurateCurvature(object.get(), samples, combScale);
}

}  // namespace skVek
