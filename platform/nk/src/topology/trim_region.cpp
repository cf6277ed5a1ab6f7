/*
 * Decides whether a point of a surface's parameter plane lies inside, outside or on a set of
 * closed loops, and tells outer from inner loops by the sign of their area. Boundaries are
 * flattened into splines, which TrimRegion stores loop by loop with their boxes and end points.
 * Classification walks the stored loops with a single CrossingCounter, so parity runs across all
 * of them: a point within a hole is enclosed twice and comes out as outside. The exported
 * functions at the end build what they need per call and keep nothing.
 */
#include <nk/eval.h>
#include <nk/face_queries.h>
#include <nk/flatten.h>
#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <nk/ring.h>

#include <array>

#include "measure/quadrature.h"

namespace nk {
namespace {

/// Counts how often a closed path crosses the ray from a point towards higher u.
///
/// A piece of curve whose box does not hold the point can be pulled straight without sweeping over it, so only the
/// pieces around the point are ever subdivided.
class CrossingCounter {
public:
    CrossingCounter(Vec2 point, Vec2 margin) : mPoint(point), mMargin(margin) {}

    // A touch overrides the parity, which is incomplete by then because subdivision stops at the
    // first touch.
    nk_containment result() const { return mTouches ? NK_ON_BOUNDARY : mOdd ? NK_INSIDE : NK_OUTSIDE; }

    bool isNear(const Box& box) const {
        return Interval{box.min.x, box.max.x}.contains(mPoint.x, mMargin.x) &&
               Interval{box.min.y, box.max.y}.contains(mPoint.y, mMargin.y);
    }

    void moveTo(Vec2 to) { mPen = to; }

    void lineTo(Vec2 to) {
        // An end exactly at the point's height counts as below, so a path passing through such a
        // vertex is counted once and a horizontal line not at all. The cross product then keeps
        // crossings at higher u: for the point (0, 1) and the line from (2, 0) to (2, 2) it is 4,
        // the line rises, both tests agree and the parity flips.
        if ((mPen.y > mPoint.y) != (to.y > mPoint.y)) mOdd ^= (cross(to - mPen, mPoint - mPen) > 0) == (to.y > mPen.y);
        mPen = to;
    }

    // Expects the pen at the start of the spline and leaves it at the end, span by span.
    void follow(const Spline& spline) {
        for (const int span : spline.basis.nonEmptySpans()) {
            Box box;
            // A span depends on degree + 1 control points only: for degree 3, span 5 uses points 2
            // to 5.
            for (int k = span - spline.degree(); k <= span; ++k) box.add(spline.cv(k));
            if (isNear(box))
                followBezier(bezierSpan(spline, span));
            else
                lineTo(spline.evaluateSpan(span, spline.basis.range(span).hi, 0).point.xy());
        }
    }

private:
    /// Control points as (u w, v w, w).
    using Polygon = std::array<Vec3, NK_MAX_DEGREE + 1>;

    void followBezier(const Spline& bezier) {
        Polygon polygon;
        // Midpoints of homogeneous points split a rational curve exactly, which midpoints of the
        // projected points would not.
        for (int k = 0; k <= bezier.degree(); ++k)
            polygon[k] = bezier.weight(k) * Vec3{bezier.cv(k).x, bezier.cv(k).y, 1};
        subdivide(polygon, bezier.degree(), 0);
    }

    // Halves the piece until its box leaves the point or shrinks to a fraction of the margin. The
    // polygon is overwritten on the way.
    void subdivide(Polygon& polygon, int degree, int depth) {
        // Ends the recursion where the size test cannot be met, for instance with a margin of zero
        // around a point on the curve.
        constexpr int kDeepest = 56;
        if (mTouches) return;
        Box box;
        for (int k = 0; k <= degree; ++k) box.add(polygon[k] / polygon[k].z);
        if (!isNear(box)) return lineTo(polygon[degree].xy() / polygon[degree].z);
        const Vec3 size = box.max - box.min;
        if (depth == kDeepest || (8 * size.x <= mMargin.x && 8 * size.y <= mMargin.y)) {
            mTouches = true;
            return;
        }
        // De Casteljau at the middle: the first point of each level forms the lower half, and what
        // remains in the polygon is the upper half. From a, b, c come a, (a+b)/2, (a+2b+c)/4 and
        // (a+2b+c)/4, (b+c)/2, c.
        Polygon lower;
        for (int level = 0; level <= degree; ++level) {
            lower[level] = polygon[0];
            for (int k = 0; k < degree - level; ++k) polygon[k] = 0.5 * (polygon[k] + polygon[k + 1]);
        }
        // The lower half has to go first, as each half starts from where the pen was left.
        subdivide(lower, degree, depth + 1);
        subdivide(polygon, degree, depth + 1);
    }

    Vec2 mPoint;
    Vec2 mMargin;
    Vec2 mPen;
    bool mOdd = false;
    bool mTouches = false;
};

// A null boundary, or one without edges, gives an empty list, which the callers treat as no loop.
std::vector<Spline> pcurvesOf(const nk_boundary* boundary) {
    std::vector<Spline> splines;
    for (const nk_tedge* edge : ring(boundary ? boundary->first : nullptr))
        for (Spline& spline : flatten(edge->pcurve)) splines.push_back(std::move(spline));
    return splines;
}

// Runs down the side of lowest u and on around counterclockwise, so the enclosed area is positive,
// as for an outer loop.
std::vector<Spline> outlineOf(const Rect& domain) {
    std::vector<Spline> sides;
    Vec2 from = domain.at(0, 1);
    for (const Vec2 to : {domain.at(0, 0), domain.at(1, 0), domain.at(1, 1), domain.at(0, 1)}) {
        sides.push_back(line({from.x, from.y, 0}, {to.x, to.y, 0}));
        from = to;
    }
    return sides;
}

/// The signed area swept by the line from `origin` to the spline.
double sweptArea(const Spline& spline, Vec2 origin) {
    // A rational integrand is no polynomial, so its spans are integrated in two halves. The count
    // is a double to keep part / parts from being an integer division.
    const double parts = spline.rational ? 2 : 1;
    double area = 0;
    for (const int span : spline.basis.nonEmptySpans()) {
        const Interval range = spline.basis.range(span);
        for (int part = 0; part < parts; ++part) {
            forEachGaussPoint({range.at(part / parts), range.at((part + 1) / parts)}, [&](double t, double weight) {
                const CurvePoint at = spline.evaluateSpan(span, t, 1);
                area += 0.5 * weight * cross(at.point.xy() - origin, at.d1.xy());
            });
        }
    }
    return area;
}

// Measuring from the end of the last spline makes the closing gap contribute nothing; gaps between
// other neighbours are filled by the triangle from the pen to the next start.
double areaOf(const std::vector<Spline>& loop) {
    if (loop.empty()) return 0;
    const Vec2 origin = loop.back().endPoint().xy();
    Vec2 pen = origin;
    double area = 0;
    for (const Spline& spline : loop) {
        area += 0.5 * cross(pen - origin, spline.startPoint().xy() - origin) + sweptArea(spline, origin);
        pen = spline.endPoint().xy();
    }
    return area;
}

// True when the boundary meets itself along all its edges, as a slit does.
bool isOwnPartner(const nk_boundary* boundary) {
    for (const nk_tedge* edge : ring(boundary->first))
        if (!edge->partner || edge->partner->boundary != boundary) return false;
    return true;
}

}  // namespace

TrimRegion::TrimRegion(const nk_boundary* boundaries) {
    for (const nk_boundary* boundary : ring(boundaries)) addLoop(pcurvesOf(boundary));
}

TrimRegion::TrimRegion(std::span<nk_boundary* const> loops) {
    for (const nk_boundary* boundary : loops) addLoop(pcurvesOf(boundary));
}

TrimRegion::TrimRegion(const nk_face* face) : TrimRegion(face ? face->first : nullptr) {
    // An untrimmed face covers its whole domain, so the outline of the domain stands in for the
    // absent loops.
    if (face && !face->first && hasNodes(face->surface)) addLoop(outlineOf(domainOf(*face->surface)));
}

// Flattens only the loops near the point, which makes the result fit for classifying this very
// point and no other.
TrimRegion TrimRegion::around(const nk_boundary* boundaries, Vec2 uv) {
    std::vector<std::pair<const nk_boundary*, Box>> loops;
    TrimRegion region;
    for (const nk_boundary* boundary : ring(boundaries))
        region.mBox.add(loops.emplace_back(boundary, boxOf(boundary)).second);
    // A closed loop whose box stays clear of the point crosses the ray from it an even number of times.
    const Vec3 size = region.mBox.max - region.mBox.min;
    // The region's box already spans all loops, so classify later derives its margin of 1e-9 from
    // the same size. Twice that here keeps rounding from dropping a loop that classify would still
    // find near.
    const CrossingCounter counter(uv, 2e-9 * size.xy());
    for (const auto& [boundary, box] : loops)
        if (counter.isNear(box)) region.addLoop(pcurvesOf(boundary));
    return region;
}

TrimRegion TrimRegion::ofLoop(const nk_boundary* boundary) {
    TrimRegion region;
    region.addLoop(pcurvesOf(boundary));
    return region;
}

void TrimRegion::addLoop(std::vector<Spline> splines) {
    // Stored loops are never empty, which classify relies on when it takes the last piece.
    if (splines.empty()) return;
    std::vector<Piece>& loop = mLoops.emplace_back();
    loop.reserve(splines.size());
    for (Spline& spline : splines) {
        // Box and ends have to be read before the spline is moved into the piece.
        const Box box = spline.box();
        const Vec2 start = spline.startPoint().xy();
        const Vec2 end = spline.endPoint().xy();
        mBox.add(box);
        loop.push_back({std::move(spline), box, start, end});
    }
}

nk_containment TrimRegion::classify(Vec2 uv, Vec2 margin) const {
    CrossingCounter counter(uv, margin);
    if (!counter.isNear(mBox)) return NK_OUTSIDE;
    for (const std::vector<Piece>& loop : mLoops) {
        // Starting from the end of the last piece lets the first lineTo close the loop, even if
        // the ends do not quite meet.
        counter.moveTo(loop.back().end);
        for (const Piece& piece : loop) {
            counter.lineTo(piece.start);
            if (counter.isNear(piece.box)) counter.follow(piece.spline);
            // For a piece that was not followed this is its chord; otherwise it only takes up the
            // rounding left at the end.
            counter.lineTo(piece.end);
        }
    }
    return counter.result();
}

nk_containment TrimRegion::classify(Vec2 uv) const { return classify(uv, 1e-9 * (mBox.max - mBox.min).xy()); }

// Turns a distance in space into a margin for each parameter: a tolerance of 0.01 where the
// derivative has length 2 gives 0.005. Empty if the surface cannot be evaluated.
std::optional<nk_containment> classify(const nk_surface* surface, const TrimRegion& region, Vec2 uv, double tolerance) {
    const auto at = evaluateSurface(surface, uv, 1);
    if (!at) return {};
    // Towards a pole a small distance spans any number of parameters, so the margin is bounded.
    const auto marginOf = [&](const Vec3& derivative, Interval range) {
        // Skipping the division for a zero tolerance avoids 0 / 0 at a pole, as a NaN would pass
        // through the clamp.
        const double margin = tolerance > 0 ? tolerance / norm(derivative) : 0;
        return std::clamp(margin, 1e-9 * range.length(), 0.01 * range.length());
    };
    const Rect domain = domainOf(*surface);
    return region.classify(uv, {marginOf(at->du, domain.u), marginOf(at->dv, domain.v)});
}

double signedArea(const nk_boundary* boundary) { return areaOf(pcurvesOf(boundary)); }

}  // namespace nk

// A null face raises the error flag and is then tested as a region without loops.
int nk_q_f_uv_act(const nk_face* face, double u, double v, int* error) {
    if (error) *error = !face;
    return nk::TrimRegion(face).contains({u, v});
}

int nk_bnd_active(double u, double v, const nk_boundary* boundary, int* error) {
    if (error) *error = !boundary;
    return nk::TrimRegion::around(boundary, {u, v}).contains({u, v});
}

// Returns 0 on success and -1 on a missing argument or failed evaluation; where then holds
// NK_OUTSIDE if it was given.
int nk_act_pt_face(const nk_face* face, const double* uv, double tolerance, int* where) {
    if (where) *where = NK_OUTSIDE;
    if (!uv || !where || !face) return -1;
    const auto found = nk::classify(face->surface, nk::TrimRegion(face), {uv[0], uv[1]}, tolerance);
    if (!found) return -1;
    *where = *found;
    return 0;
}

int nk_q_bnd_type(const nk_boundary* boundary) {
    const std::vector<nk::Spline> loop = nk::pcurvesOf(boundary);
    if (loop.empty()) return NK_UNCLASSIFIED;
    nk::Box box;
    for (const nk::Spline& spline : loop) box.add(spline.box());
    const nk::Vec3 size = box.max - box.min;
    // The two sides of a slit need not be drawn quite alike, whereas the twin seams of a torus enclose their whole box.
    const double slack = nk::isOwnPartner(boundary) ? 1e-3 * size.x * size.y : 0;
    // Only an area clearly above zero makes a loop outer. The second term absorbs rounding in
    // proportion to the box, so a loop that encloses nothing does not turn outer by noise.
    return nk::areaOf(loop) > slack + 1e-14 * nk::squaredNorm(size) ? NK_OUTER : NK_INNER;
}
