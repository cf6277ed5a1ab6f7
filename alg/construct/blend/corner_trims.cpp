// The kept piece of each blend: as a face, as an untrimmed surface, and by the trace of that surface's edge.

#include "blend/corner_tools.h"

#include <defn/four_sided_face.h>
#include <defn/nk_objects.h>
#include <nk/curve_edit.h>
#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/queries.h>
#include <nk/ring.h>
#include <nk/split_face.h>

namespace skVek {

using namespace corner;
using namespace skLinear;

namespace {

using Face = nk::Owned<nk_face>;

/// Splits the face and leaves in it the piece that holds `inside`, or else the last. True when there were two.
bool keepPiece(Face& face, const nk_curve* cutter, nk::Vec2 inside) {
    int added = 0;
    nk_f_split_t(face.get(), nullptr, cutter, 1, 1e-6, 0, &added, nullptr, nullptr);
    // Each further piece is owned for one pass. If the face held so far does not contain the
    // point, the two change places, and the one left in `other` is released.
    for (nk_face* piece : nk::membersOf(face.get())) {
        if (piece == face.get()) continue;
        Face other(piece);
        if (!nk_q_f_uv_act(face.get(), inside.x, inside.y)) face.swap(other);
    }
    // One added piece means two in all. A cutter that misses the face, or divides it further,
    // gives false.
    return added == 1;
}

/// The point at a fraction of a parameter curve's range, and its derivative.
std::pair<nk::Vec2, nk::Vec2> evaluateAt(const nk_curve* curve, double fraction) {
    double range[2] = {};
    nk_domain(curve, range);
    Point point;
    Vector derivative;
    skNK::evaluate(curve, nk::Interval{range[0], range[1]}.at(fraction), point, derivative);
    return {nk::toVec(point).xy(), nk::toVec(derivative).xy()};
}

/// Turns the curve so that it has the face on its right, and returns a point there.
nk::Vec2 orientBeside(const nk_face* face, nk_curve* curve) {
    const auto [middle, derivative] = evaluateAt(curve, 0.5);
    // A step of length 0.01 in parameter space. For a curve heading along +u the derivative (1, 0)
    // gives (0, -0.01), which is to its right.
    const nk::Vec2 right = 0.01 * nk::Vec2{derivative.y, -derivative.x} / norm(derivative);
    if (nk_q_f_uv_act(face, middle.x + right.x, middle.y + right.y)) return middle + right;
    // The face lies on the left, so reversing the curve puts it on the right, and the point on the
    // old left is returned.
    nk_crv_dir_rev(curve);
    return middle - right;
}

}  // namespace

// A failing blend does not keep the others from being trimmed; the last failure is what is
// reported. Blends that need no trim are passed over.
CornerBlend::Status CornerBlend::trimConvertBlendSurfaces() {
    Status status = kSuccess;
    for (BlendGeometry& blend : mGeometry)
        if (blend.mNeedsTrim)
            if (const Status own = trimConvertBlendSurface(blend, {}); own != kSuccess) status = own;
    return status;
}

// Splits a copy of the blend by its first trim curve and, if given, by `extra`, then turns the
// kept face into a four-sided surface. mFlipped must already be set, because it decides which
// piece stays.
CornerBlend::Status CornerBlend::trimConvertBlendSurface(BlendGeometry& geometry,
                                                         skNK::NKSharedHandle<nk_curve> extra) {
    if (geometry.mTrimCurves.empty() || !geometry.mTrimCurves.front()) return kTrimFailed;
    SurfaceHandle copy = skVom::copySurface(geometry.mSurface.get());
    Face face(nk_face_srf(copy.get()));
    if (!face) return kTrimFailed;
    // The face now owns the copied surface, so the handle lets go of it; until then the handle
    // would have freed it on failure. A flipped blend keeps the piece at the upper end of both
    // parameters, any other the piece at the lower end.
    const nk::Vec2 farCorner = nk::domainOf(*copy.release()).at(geometry.mFlipped, geometry.mFlipped);

    nk_curve* cutter = geometry.mTrimCurves.front().get();
    bool halved = keepPiece(face, cutter, farCorner);
    // Turns the stored trim curve itself, not a copy. The point next to it also selects the piece
    // in the second cut, so the part that borders on the first cutter is kept.
    const nk::Vec2 inside = orientBeside(face.get(), cutter);
    geometry.mInsidePoint = nk::toPoint(inside);
    geometry.mTrimmed = true;
    if (extra) halved = keepPiece(face, extra.get(), inside);
    // With a second cutter only that cut decides whether the trim has succeeded.
    if (!halved) return kTrimFailed;

    geometry.mTrimmedFace = face.release();
    geometry.mTrimmedFaceOwner.reset(geometry.mTrimmedFace);
    // Degrees and span counts are taken from the trimmed face's surface, so that the converted one
    // is built like it.
    const nk_surface& base = *geometry.mTrimmedFace->surface;
    nk_surface* converted = nullptr;
    if (qb_4sided_face_to_srf(geometry.mTrimmedFace, base.degreeU, base.degreeV, base.spansU, base.spansV, 1, 0.0001,
                              0.01, &converted) < 0)
        return kTrimFailed;
    geometry.mConvertedSurface.reset(converted);
    return kSuccess;
}

// Blends without a converted surface are skipped, and if none has one the result is kFailure. The
// first failed intersection ends the loop.
CornerBlend::Status CornerBlend::projectTrimConvertEdges() {
    Status status = kFailure;
    for (BlendGeometry& blend : mGeometry) {
        if (!blend.mConvertedSurface) continue;
        createBoomerangSurface(blend);
        status = intersectBoomerangSurface(blend);
        if (status != kSuccess) break;
    }
    return status;
}

CornerBlend::Status CornerBlend::createBoomerangSurface(BlendGeometry& geometry) {
    const SurfaceHandle& surface = geometry.mConvertedSurface;
    if (!surface) return kFailure;
    // The edge wanted runs in the other direction than mEdgeDirection. With mEdgeDirection 0 and
    // no flip this is direction 1, end 1: the edge at the largest v.
    const int direction = geometry.mEdgeDirection == 1 ? 0 : 1, end = geometry.mFlipped ? 0 : 1;
    geometry.mBoomerangEdge = edgeOf(surface, direction, end);
    const nk::Rect domain = nk::domainOf(*surface);
    const nk::Vec2 middle = direction == 0 ? domain.at(end, 0.5) : domain.at(0.5, end);
    Point point;
    Normal normal;
    skNK::evaluate(surface.get(), middle.x, middle.y, point, normal);
    // The blade stands on the converted edge along the normal at its middle, so that it cuts
    // through the untrimmed blend even where the conversion has moved the edge slightly off it.
    geometry.mBoomerangSurface = bladeThrough(geometry.mBoomerangEdge.get(), normal);
    return kSuccess;
}

CornerBlend::Status CornerBlend::intersectBoomerangSurface(BlendGeometry& geometry) {
    // The blend is the second surface of the cut, so these curves are in its parameters and can be
    // compared with the trim curve.
    geometry.mBoomerangCurves =
        Cut(geometry.mBoomerangSurface.get(), geometry.mSurface.get(), mParameters.mIntersectionTolerance).onSecond;
    if (geometry.mBoomerangCurves.empty()) return kNoIntersection;
    if (geometry.mTrimCurves.empty()) return kSuccess;
    nk_curve* boomerang = geometry.mBoomerangCurves.front().get();
    const auto gapTo = [&](double end) {
        return distance(evaluateAt(boomerang, 0).first, evaluateAt(geometry.mTrimCurves.front().get(), end).first);
    };
    // Reverses the curve when its start is nearer to the end of the trim curve than to its start:
    // gaps of 0.2 and 0.7 lead to a reversal. Without a trim curve there is nothing to go by, and
    // the direction stays as it came.
    if (gapTo(1) < gapTo(0)) nk_crv_rev_dir(boomerang);
    return kSuccess;
}

}  // namespace skVek
