/*
 * Builds trimmed faces and shells from surfaces and loops held as values, and checks the linked
 * records that result. The builders hang rings of boundaries and edges from a face and hand the
 * whole to an owning handle. The checks work in two passes: links, owners and curves come first,
 * and positions in space follow, because finding a point goes through the partner, boundary and
 * curve pointers that the first pass has examined. Loops run in parameter space, and model curves
 * are derived from them.
 */
#include "FaceFixtures.h"

#include <nk/build_topology.h>
#include <nk/closest.h>
#include <nk/eval.h>
#include <nk/faces.h>
#include <nk/primitives.h>
#include <nk/reshape.h>

#include "NurbsValidator.h"

namespace fixtures {
namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

// The share is split evenly among the splines, whatever the lengths of their domains. With four
// splines, a share of 0.6 gives 2.4, which is spline 2 at 0.4 of its domain. A share of 1 would
// give index 4, so it is held at the last spline and lands on its end. The curve must have at
// least one spline.
nk::Vec3 pointOf(const nk_curve* curve, double share) {
    const std::vector<nk::Spline> splines = nk::flatten(curve);
    const std::size_t index = std::min(static_cast<std::size_t>(share * splines.size()), splines.size() - 1);
    return splines[index].point(splines[index].domain().at(share * splines.size() - index));
}

// The point comes from the parameter curve and the surface, not from the model curve, so it can
// also be found on an edge that has no model curve, such as one at a pole.
nk::Vec3 pointOf(const nk_tedge* edge, double share) {
    const nk::Vec3 uv = pointOf(edge->pcurve, share);
    const auto at = nk::evaluateSurface(edge->boundary->face, uv.xy());
    return at ? at->point : uv;
}

/// The member's neighbours name it, or it is alone.
template <class T>
bool isLinked(const T* member) {
    // Two null links pass, and so does a member that is linked to itself. A null `next` beside a
    // set `prev` fails.
    return member->next ? member->next->prev == member && member->prev && member->prev->next == member : !member->prev;
}

AssertionResult isWellFormed(const nk_boundary* boundary) {
    if (!isLinked(boundary) || !boundary->first) return AssertionFailure() << "a boundary is empty or badly linked";
    for (const nk_tedge* edge : nk::ring(boundary->first)) {
        if (!isLinked(edge) || edge->boundary != boundary) return AssertionFailure() << "an edge is badly linked";
        if (edge->partner && (edge->partner == edge || edge->partner->partner != edge))
            return AssertionFailure() << "an edge's partner does not name it";
        if (nk::flatten(edge->pcurve).empty()) return AssertionFailure() << "an edge has no parameter curve";
        if (edge->pcurve->dim != 2) return AssertionFailure() << "a parameter curve is not of dimension 2";
        // A missing model curve counts as valid here, since poles have none; the parameter curve
        // was required above.
        for (const nk_curve* curve : {edge->pcurve, edge->curve})
            if (auto valid = curve ? isValid(curve) : AssertionSuccess(); !valid) return valid;
    }
    return AssertionSuccess();
}

// A lone edge is compared with its own start, so it must close by itself. For partners only this
// edge's end is matched with the partner's start; the opposite pair is compared when the partner
// has its own turn.
AssertionResult meetsNeighbours(const nk_tedge* edge, double tolerance) {
    const nk::Vec3 end = pointOf(edge, 1);
    if (auto near = isNear(pointOf(edge->next ? edge->next : edge, 0), end, tolerance); !near)
        return near << " between two edges of a loop";
    if (!edge->partner) return AssertionSuccess();
    if (auto near = isNear(pointOf(edge->partner, 0), end, tolerance); !near) return near << " between partners";
    return AssertionSuccess();
}

}  // namespace

Loop polygonLoop(const std::vector<nk::Vec2>& corners) {
    Loop loop;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        // The remainder joins the last corner to the first: of four corners, side 3 runs from
        // corner 3 to corner 0. The first corner must therefore not be repeated at the end, or a
        // side of no length appears.
        const nk::Vec2 to = corners[(k + 1) % corners.size()];
        loop.push_back(nk::line({corners[k].x, corners[k].y, 0}, {to.x, to.y, 0}, {0, 1}, 2));
    }
    return loop;
}

Loop circleLoop(nk::Vec2 centre, double radius, bool hole) {
    const nk::Spline anticlockwise = nk::withDimension(circle(radius, {centre.x, centre.y, 0}), 2);
    return {hole ? nk::reversed(anticlockwise) : anticlockwise};
}

nk::Owned<nk_face> wholeFace(const nk::Surface& surface) {
    return nk::Owned<nk_face>(nk_face_srf(nk::toRecord(surface)));
}

nk::Owned<nk_face> trimmedFace(const nk::Surface& surface, const std::vector<Loop>& loops, double tolerance) {
    nk::Owned<nk_face> face(nk_bld_face(nullptr, nullptr, nullptr, nk::toRecord(surface), nullptr));
    for (const Loop& loop : loops) {
        // While the face has no boundary `face->first` is null, which makes the first loop the
        // outer one and those after it inner.
        nk_boundary* boundary = nk_bld_bnd(face->first, nk::lastInRing(face->first), face.get(),
                                           face->first ? NK_INNER : NK_OUTER, nullptr);
        for (const nk::Spline& spline : loop) {
            nk_curve* pcurve = nk::toCurve(spline);
            nk_curve* curve = nk_crv_srf_xyz_uv(face->surface, pcurve, tolerance, nullptr);
            // An edge that shrinks to a point in space, as at the pole of a sphere, keeps its
            // parameter curve but gets no model curve. The loop still closes in parameter space,
            // and `modelCurvesFit` passes over such an edge.
            if (nk::boxOf(curve).diagonal() <= tolerance) nk_delete(&curve);
            nk_bld_te(boundary->first, nk::lastInRing(boundary->first), boundary, curve, pcurve);
        }
    }
    return face;
}

nk::Surface parallelogram(const nk::Vec3& origin, const nk::Vec3& cornerU, const nk::Vec3& cornerV) {
    // `cornerV` is a point, while the extrusion needs a vector, hence the difference. The fourth
    // corner falls at cornerU + cornerV - origin.
    return nk::extruded(nk::line(origin, cornerU), cornerV - origin);
}

nk::Owned<nk_shell> shellOf(std::vector<nk::Owned<nk_face>> faces) {
    nk_face* first = nullptr;
    // Each handle gives up its face to the ring, which then belongs to the shell. An empty list
    // makes a shell without faces, which `isValid` refuses.
    for (nk::Owned<nk_face>& face : faces) nk::appendRing(first, face.release());
    return nk::Owned<nk_shell>(nk_bld_sh(nullptr, nullptr, 0, 0, first));
}

// The pointers are borrowed and last no longer than the face.
std::vector<nk_tedge*> edgesOf(const nk_face* face) {
    std::vector<nk_tedge*> edges;
    for (const nk_boundary* boundary : nk::ring(face->first))
        for (nk_tedge* edge : nk::ring(boundary->first)) edges.push_back(edge);
    return edges;
}

AssertionResult isValid(const nk_face* faces, double tolerance) {
    if (!faces) return AssertionFailure() << "there is no face";
    for (const nk_face* face : nk::ring(faces)) {
        if (!isLinked(face) || !face->first) return AssertionFailure() << "a face is empty or badly linked";
        for (const nk_boundary* boundary : nk::ring(face->first)) {
            if (boundary->face != face) return AssertionFailure() << "a boundary does not name its face";
            if (auto formed = isWellFormed(boundary); !formed) return formed;
        }
    }
    // This waits until the whole ring has passed, because an edge's partner may lie on a face
    // further along.
    for (const nk_face* face : nk::ring(faces))
        for (const nk_tedge* edge : edgesOf(face))
            if (auto meets = meetsNeighbours(edge, tolerance); !meets) return meets;
    return AssertionSuccess();
}

AssertionResult isValid(const nk_shell* shell, double tolerance) {
    if (!shell) return AssertionFailure() << "there is no shell";
    for (const nk_face* face : nk::ring(shell->first))
        if (face->shell != shell) return AssertionFailure() << "a face does not name its shell";
    return isValid(shell->first, tolerance);
}

AssertionResult modelCurvesFit(const nk_face* faces, double tolerance) {
    for (const nk_face* face : nk::ring(faces)) {
        for (const nk_tedge* edge : edgesOf(face)) {
            const nk_curve* curve = nk_edge_of_te(edge);
            if (!curve) continue;
            for (const double end : {0.0, 1.0})
                if (auto near = isNear(pointOf(curve, edge->reversed ? 1 - end : end), pointOf(edge, end), tolerance);
                    !near)
                    return near << " at the end of a model curve";
            // The middle is matched by closest point, since half-way along the parameter curve
            // need not be half-way along the model curve. `std::min` keeps the old gap when a
            // distance is NaN, so a curve that yields nothing else stays at infinity and fails.
            double gap = nk::kInfinity;
            for (const nk::Spline& spline : nk::flatten(curve))
                gap = std::min(gap, nk::closestPoint(spline, pointOf(edge, 0.5)).distance);
            if (!(gap <= tolerance)) return AssertionFailure() << "a model curve misses its edge by " << gap;
        }
    }
    return AssertionSuccess();
}

}  // namespace fixtures
