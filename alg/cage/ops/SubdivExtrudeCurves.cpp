/*
 * Extrudes a curve into a strip of faces on a cage, and offers a preview of the points that it
 * would use. Both paths go through `approximate`, which fits a uniform cubic with the wanted
 * number of spans and converts it to a kernel curve. Open curves have their control points
 * adjusted on the way, so that the ends have no curvature while the inner knots next to them stay
 * in place. `extrude` then builds the rows of edges, moves the last row by the given step and
 * records its edge ids.
 */
#include <defn/spline_utils.h>
#include <nk/spline_edit.h>
#include <quillory/SubdivExtrudeCurves.h>
#include <zrt/Curve3dApproxOperator.h>

#include <algorithm>
#include <cmath>

#include "CageEdit.h"
#include "morphel/FnExtrude.h"
#include "morphel/NurbsCurve3d.h"

namespace skVek {

using morphel::NurbsCurve3d;
using skLinear::Vector;

struct SubdivExtrudeCurvesImpl : sk::ImplBase {
    DataCage* cage = nullptr;
    std::vector<int> extrudedEdgeIds;
};

namespace {

/// Moves the third point so that the first inner knot keeps its position once the end has no curvature.
template <class Iterator>
void keepFirstKnot(Iterator p) {
    // The knot lies at (3 p[1] + 7 p[2] + 2 p[3]) / 12. Once p[1] becomes (2 p[0] + p[2]) / 3,
    // that is (2 p[0] + 8 p[2] + 2 p[3]) / 12; equating the two and solving for p[2] gives this
    // line.
    p[2] = (p[1] * 3 + p[2] * 7 + p[3] * 2) / 8 - (p[0] + p[3]) / 4;
}

/// Gives the points of a clamped uniform cubic the natural ends that the border of a control cage has.
void makeEndsNatural(std::vector<Vector>& p) {
    // A clamped cubic has three more points than spans, so at least four points are needed.
    const std::size_t spans = p.size() - 3;
    if (spans == 2) {
        // The single inner knot, at (p[1] + 2 p[2] + p[3]) / 4, depends on both ends, which are
        // therefore solved for together.
        p[2] = (p[1] + p[2] * 2 + p[3]) * 0.375 - (p[0] + p[4]) / 4;
    } else if (spans == 3) {
        // With three spans, each of the two middle points affects both inner knots. The new points
        // satisfy 4 p[2] + p[3] = 5 first and p[2] + 4 p[3] = 5 second, which the two assignments
        // below solve.
        const Vector first = ((p[1] * 3 + p[2] * 7 + p[3] * 2) / 2 - p[0]) / 5;
        const Vector second = ((p[2] * 2 + p[3] * 7 + p[4] * 3) / 2 - p[5]) / 5;
        p[2] = (first * 4 - second) / 3;
        p[3] = (second * 4 - first) / 3;
    } else if (spans >= 4) {
        // From four spans on, the ends no longer affect each other: of seven points, p[2] and p[4]
        // move and p[3] stays. The reverse iterator treats the far end alike.
        keepFirstKnot(p.begin());
        keepFirstKnot(p.rbegin());
    }
    const std::size_t last = p.size() - 1;
    // A single span without curvature at either end is a straight line, so its inner points are
    // measured from the opposite end: ends at 0 and 3 give 1 and 2.
    const std::size_t reach = spans == 1 ? 3 : 2;
    p[1] = (p[0] * 2 + p[reach]) / 3;
    p[last - 1] = (p[last] * 2 + p[last - reach]) / 3;
}

NurbsCurve3d toKernelCurve(const nk_spline& spline) {
    const bool periodic = spline.form == NK_PERIODIC;
    std::vector<Vector> points;
    const nk_cnode* node = spline.first;
    // An open curve has `degree` more points than spans, a periodic one as many as spans: four
    // cubic spans give 7 or 4.
    for (int i = 0; i < spline.spans + (periodic ? 0 : spline.degree); ++i, node = node->next)
        points.emplace_back(node->cv[0], node->cv[1], node->cv[2]);
    if (!periodic) makeEndsNatural(points);

    const nk_cnode* head = spline.first;
    while (!periodic && head->prev) head = head->prev;
    std::vector<double> knots;
    // An open curve's knots are read from the very first node, which may come before the one with
    // the first point, to the end of the list; a periodic curve's from `first` to `last`.
    for (node = head; node != (periodic ? spline.last->next : nullptr); node = node->next) knots.push_back(*node->knot);

    std::vector<morphel::HPoint> homogeneous;
    for (const Vector& p : points) homogeneous.emplace_back(p[0], p[1], p[2], 1);
    return NurbsCurve3d(std::move(homogeneous), knots, spline.degree + 1, periodic);
}

/// Empty on failure.
NurbsCurve3d approximate(const nk_spline* curve, int spans) {
    if (!curve || spans < 1) return {};
    // A curve that is not open gets at least 3 spans, so a request for 1 is raised to 3.
    if (nk_get_form_bs(curve) != NK_OPEN) spans = std::max(spans, 3);
    skNK::NKSharedHandle<nk_spline> fitted;
    skZRT::Curve3dApproxOperator::createUniformCubicSpline(skNK::NKSharedHandle<nk_spline>(MC_copy(curve)), fitted,
                                                           spans);
    return fitted ? toKernelCurve(*fitted) : NurbsCurve3d();
}

}  // namespace

SubdivExtrudeCurves::SubdivExtrudeCurves() : mImpl(std::make_unique<SubdivExtrudeCurvesImpl>()) {}
SubdivExtrudeCurves::SubdivExtrudeCurves(const SubdivExtrudeCurves&) = default;
SubdivExtrudeCurves::SubdivExtrudeCurves(SubdivExtrudeCurves&&) noexcept = default;
SubdivExtrudeCurves::~SubdivExtrudeCurves() = default;

bool SubdivExtrudeCurves::extrude(DataCage& cage, const nk_spline* curve, const Vector& direction, double distance,
                                  int spans, Method, double) {
    const morphel::HPoint step = morphel::HPoint(direction[0], direction[1], direction[2], 0) * distance;
    const NurbsCurve3d profile = approximate(curve, spans);
    // Checked before the cage and the recorded ids are touched. Testing the squared length catches
    // an infinite or NaN component as well as a step too long to be squared.
    if (profile.empty() || !std::isfinite(step.squaredLength())) return false;
    mImpl->cage = &cage;
    mImpl->extrudedEdgeIds.clear();

    CageEdit edit(cage, SubdivTopoManip::Revert);
    morphel::FnExtrude extrusion(0, 1);
    std::vector<std::vector<morphel::ChainIndexRef>> rows;
    std::vector<morphel::ChainIndexRef> faces;
    if (extrusion.extrudeCurve(edit.surface(), profile, morphel::RefTracker(), rows, faces, 1, -1.0).isFailure())
        return false;
    // Only the last row is moved. It is also passed to the scope, and its references are read
    // again after the commit.
    extrusion.offsetExtrusionSym(edit.surface(), step, edit.scope({rows.back()}), 1, {}, 0.0, false);
    if (!edit.commit()) return false;

    // The ids are taken from the cage's current surface, after the commit.
    const morphel::SurfaceLock lock(currentSurface(cage));
    for (const morphel::ChainIndexRef& edge : rows.back())
        mImpl->extrudedEdgeIds.push_back(static_cast<int>(morphels_Edge_originLink(lock.surface, edge.element.index)));
    return true;
}

std::vector<skGeom::TopoMeshEdge> SubdivExtrudeCurves::getExtrudedEdges() {
    std::vector<skGeom::TopoMeshEdge> edges;
    for (const int id : mImpl->extrudedEdgeIds) edges.push_back(mImpl->cage->getEdge(id));
    return edges;
}

sk::Reference<skGeom::Polyline> SubdivExtrudeCurves::getPreview(const nk_spline* curve, int spans, Method, double) {
    const NurbsCurve3d profile = approximate(curve, spans);
    if (profile.empty()) return {};
    std::vector<skLinear::Point> points;
    for (std::uint32_t i = 0; i < profile.pointCount(); ++i) {
        const morphel::HPoint p = profile.point(i);
        // In an open curve the second and the last but one point lie on the line between their
        // neighbours, so leaving them out does not change the shape: of 7 points, 0, 2, 3, 4 and 6
        // remain.
        if (profile.isPeriodic() || (i != 1 && i + 2 != profile.pointCount())) points.emplace_back(p.x, p.y, p.z);
    }
    // Repeats the first point to close the polyline.
    if (profile.isPeriodic()) points.push_back(points.front());
    sk::Reference<skGeom::Polyline> polyline(new skGeom::Polyline);
    polyline->initializeUniform(static_cast<int>(points.size()), points.data());
    return polyline;
}

}  // namespace skVek
