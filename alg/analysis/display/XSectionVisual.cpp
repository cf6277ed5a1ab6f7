/*
 * Cuts tessellated patches with planes and sends the result to an output sink, either as plain
 * section lines or as curvature combs. The three entry points differ in how they place their
 * planes: evenly spaced, at listed offsets, or turned about an axis. Each passes a callback to one
 * shared routine, which walks the triangles, measures their heights along the plane normal and
 * cuts them where the callback asks. The plane that cuts and the plane handed on for display are
 * separate values, so the caller must keep them matched.
 */
#include <quillory/XSectionVisual.h>

#include "display/CurvatureDisplay.h"
#include "sections/sweep.h"

#include <limits>
#include <optional>

namespace skVek {

using namespace skLinear;
using analysis::CombStyle;

class XSecImpl : public sk::ImplBase {
public:
    explicit XSecImpl(XSectionVisualOutput& sink) : out(sink) {}

    XSectionVisualOutput& out;
};

namespace {

bool isComplete(const VQ_Polygons* patch) {
    return patch && patch->vertices && patch->vertices->points && patch->triangles && patch->triangles->indices;
}

/// What one call draws, and where to.
struct Drawing {
    XSectionVisualOutput& out;
    double tolerance;
    bool showCurvature;
    CombStyle comb;
};

/// Cuts one patch with planes normal . x = height. For each triangle, `choosePlanes(heights, cut)` gets the range of
/// its heights and calls `cut(height, displayPlane)` for each plane that is to cut it.
template <class ChoosePlanes>
void drawSections(const Drawing& drawing, const VQ_Polygons* patch, const VQ_PrincCurv* curvature, const Vector& normal,
                  ChoosePlanes choosePlanes) {
    // An incomplete patch counts as having no triangles, so the loop reads none of its arrays, yet
    // the drawing is still opened and closed for the sink.
    const int count = isComplete(patch) ? patch->triangles->count : 0;
    // With curvature on, cuts are gathered here and drawn together after the last triangle.
    // Without it, each segment goes straight to the sink between `begin` and `end`.
    std::optional<analysis::CurvatureDisplay> combs;
    if (drawing.showCurvature)
        combs.emplace(patch && patch->normals ? patch->normals->vectors : nullptr, curvature, drawing.comb);
    else
        drawing.out.begin(XSectionVisualOutput::kSection);

    for (int t = 0; t < count; ++t) {
        const int* indices = patch->triangles->indices + 3 * static_cast<std::size_t>(t);
        const skGeom::Triangle corners = skGeom::triangleAt(patch->vertices->points, indices);
        Range1d heights;
        for (const Point& corner : corners) heights.extend(dot(normal, Vector(corner)));
        choosePlanes(heights, [&](double height, Plane displayPlane) {
            // The fourth term is the negated height because the plane is written as normal . x + d
            // = 0.
            const double plane[] = {normal[0], normal[1], normal[2], -height};
            std::array<skGeom::EdgePoint, 2> ends;
            // A triangle that the plane misses, or meets in less than a segment, draws nothing.
            if (skGeom::intersect(plane, corners, drawing.tolerance, ends) < skGeom::kSegmentContact) return;
            if (combs)
                combs->addCut(indices, ends, plane, displayPlane);
            else
                drawing.out.line(ends[0].point.data(), ends[1].point.data(), &displayPlane);
        });
    }

    if (combs)
        combs->showCurvature(drawing.out, static_cast<float>(drawing.tolerance));
    else
        drawing.out.end();
}

/// The caller's six parameters.
struct ParallelPlanes {
    explicit ParallelPlanes(const double* parameters)
        : normal(parameters), start(parameters[3]), step(parameters[4]), end(parameters[5]) {}

    bool reach(const Range1d& heights) const { return heights.min <= end && start <= heights.max; }

    /// The numbers [first, second) of the planes above the lowest of these heights, up to the highest. None where they
    /// would not be ints, nor where more planes than a sweep may have would cut the one triangle.
    std::pair<int, int> within(const Range1d& heights) const {
        if (!reach(heights) || step < 0) return {0, 0};
        // A zero step stands for the single plane at `start`. It may still miss this triangle,
        // which the intersection then finds out.
        if (step == 0) return {0, 1};
        const double rate = 1 / step;
        // Truncating and adding one picks the first plane strictly above the lowest height. With
        // start 0 and step 1, heights 2.5 to 4.2 give first 3 and last 5, so planes 3 and 4.
        // Heights 3 to 4 give plane 4 alone: a plane level with the lowest corner is left out, one
        // level with the highest is kept.
        const double first = start > heights.min ? 0 : std::trunc((heights.min - start) * rate) + 1;
        // The small addition keeps a plane that falls on `end` from being lost to rounding. With
        // start 0, step 1 and end 3, a triangle reaching up to 8 gets last = 4, so plane 3 is its
        // highest.
        const double last = std::trunc(((heights.max > end ? end + 1e-5 : heights.max) - start) * rate) + 1;
        // Written as a negated condition so that NaN, which a tiny step can produce through an
        // infinite rate, is turned away too. The test comes before the casts, since converting a
        // double outside the range of int is undefined.
        if (!(first < last && last - first < analysis::kMaxPlanes && last <= std::numeric_limits<int>::max()))
            return {0, 0};
        return {static_cast<int>(first), static_cast<int>(last)};
    }

    Vector normal;
    double start;
    double step;
    double end;
};

Plane moved(const Plane& plane, double distance) { return {plane.point + plane.normal * distance, plane.normal}; }

}  // namespace

XSectionVisual::XSectionVisual(XSectionVisualOutput& out) : mImpl(std::make_unique<XSecImpl>(out)) {}

XSectionVisualOutput& XSectionVisual::getOutput() const { return mImpl->out; }

void XSectionVisual::sections(const VQ_Polygons* polygons, const VQ_PrincCurv* curvature, const double* parameters,
                              double tolerance, int showCurvature, int samples, float combScale,
                              const Plane& firstPlane, const AffineMatrix& toCurvatureSpace,
                              const AffineMatrix& fromCurvatureSpace) {
    const Drawing drawing{
        mImpl->out, tolerance, showCurvature != 0, {samples, combScale, toCurvatureSpace, fromCurvatureSpace}};
    const ParallelPlanes planes(parameters);
    drawSections(drawing, polygons, curvature, planes.normal, [&](const Range1d& heights, auto cut) {
        const auto [first, end] = planes.within(heights);
        // Both planes are worked out from k rather than by adding the step repeatedly, so rounding
        // errors do not build up. `firstPlane` has to be the display plane for k = 0, and it moves
        // along its own normal.
        for (int k = first; k < end; ++k) cut(planes.start + k * planes.step, moved(firstPlane, k * planes.step));
    });
}

void XSectionVisual::arbitrarySections(const VQ_Polygons* polygons, const VQ_PrincCurv* curvature,
                                       const MO_planes* offsets, const double* parameters, double tolerance,
                                       int showCurvature, int samples, float combScale, const Plane& firstPlane,
                                       const AffineMatrix& toCurvatureSpace, const AffineMatrix& fromCurvatureSpace) {
    const Drawing drawing{
        mImpl->out, tolerance, showCurvature != 0, {samples, combScale, toCurvatureSpace, fromCurvatureSpace}};
    const ParallelPlanes planes(parameters);
    drawSections(drawing, polygons, curvature, planes.normal, [&](const Range1d& heights, auto cut) {
        if (!offsets || !planes.reach(heights)) return;
        for (int j = 0; j < offsets->count; ++j) {
            // Offsets count from the first entry and are scaled by the step. With start 100, step
            // 10 and entries 2, 3, 5 the planes lie at 100, 110 and 130. The entries need not be
            // sorted.
            const double offset = (offsets->offsets[j] - offsets->offsets[0]) * planes.step;
            // Both bounds are strict, so a plane that just touches the lowest or highest corner
            // does not cut the triangle.
            if (const double height = planes.start + offset; heights.min < height && height < heights.max)
                cut(height, moved(firstPlane, offset));
        }
    });
}

void XSectionVisual::radialSections(const MO_tess_xsec_data* planes, const VQ_Surface* surfaces, int planesAsGiven,
                                    double tolerance, float combScale, int showCurvature, int samples,
                                    const AffineMatrix& toCurvatureSpace, const AffineMatrix& fromCurvatureSpace) {
    if (!planes) return;
    const Drawing drawing{
        mImpl->out, tolerance, showCurvature != 0, {samples, combScale, toCurvatureSpace, fromCurvatureSpace}};
    const AffineMatrix turn = AffineMatrix().rotate(Vector(planes->axis), planes->angle);
    Vector turned(planes->firstNormal);
    // The normal is turned after each pass, so the first plane uses `firstNormal` as it came and
    // plane i has been turned i times.
    for (int i = 0; i < planes->count; ++i, turned = turned * turn) {
        const Plane given(Point(planes->axisPoint), turned);
        const Plane plane = planesAsGiven ? given : given * fromCurvatureSpace;
        // A normal without a direction ends the whole call; planes already drawn stay drawn.
        if (!plane.normal.isValid()) return;
        // The plane's constant term is the negated height, so the sign is turned back to compare
        // it with the triangles' heights.
        const double height = -plane.calculateD();
        for (const VQ_Surface* node = surfaces; node; node = node->next)
            if (isComplete(node->polygons))
                drawSections(drawing, node->polygons, node->curvature, plane.normal,
                             [&](const Range1d& heights, auto cut) {
                                 if (heights.contains(height)) cut(height, plane);
                             });
    }
}

}  // namespace skVek
