#include <quillory/TrimSurfaceAlg.h>

#include "face_rings.h"

#include <defn/nk_objects.h>
#include <nk/faces.h>
#include <nk/nk.h>
#include <quillory/mo_trim_face.h>
#include <quillory/tr_face_list.h>

namespace skVek {
namespace {

using skLinear::AffineMatrix2;
using skLinear::Point2;

constexpr double kNarrowestDomain = 0.1;

void mapParameterCurves(nk_face* faces, const AffineMatrix2& m) {
    for (nk_tedge* edge : trim::edgesOfRing(faces)) {
        skVom::nkTransform(m, edge->pcurve);
        nk_boxdel(edge->boundary);
    }
}

nk_surface* mappedPlane(const nk_surface& surface, const AffineMatrix2& m) {
    const auto [u, v] = nk::domainOf(surface);
    const skLinear::Range2d range = skLinear::Range2d({u.lo, v.lo}, {u.hi, v.hi}) * m;
    return trim::parameterPlane({{range.min[0], range.max[0]}, {range.min[1], range.max[1]}});
}

}  // namespace

bool trimSurfaceTinyUVCompensation(nk_surface* surface, AffineMatrix2& m) {
    m = {};
    if (!nk::hasNodes(surface)) return false;
    const auto [u, v] = nk::domainOf(*surface);
    if (u.length() >= kNarrowestDomain && v.length() >= kNarrowestDomain) return false;
    const auto widening = [](nk::Interval range) {
        return range.length() < kNarrowestDomain ? kNarrowestDomain / range.length() : 1;
    };
    m.scale(widening(u), widening(v)).translate(-u.lo, -v.lo);
    return true;
}

TrimSurfaceAlg::TrimSurfaceAlg(nk_surface* surface, nk_face* face, const std::list<nk_spline*>& curves,
                               const std::list<Point2>& picks, int mode)
    : mSurface(surface), mFace(face), mCurves(curves), mPicks(picks), mMode(mode) {}

bool TrimSurfaceAlg::execute() {
    mSelected = mUnselected = nullptr;
    if (!nk::hasNodes(mSurface)) return false;
    AffineMatrix2 widen;
    const bool tiny = trimSurfaceTinyUVCompensation(mSurface, widen);
    nk::Owned<nk_surface> plane(mappedPlane(*mSurface, widen));
    if (!plane) return false;
    std::list<Point2> picks;
    for (const Point2& pick : mPicks) picks.push_back(pick * widen);

    if (mFace) {
        mSelected = TR_face_list_copy(mFace, 0, 0, 1);
        if (tiny) mapParameterCurves(mSelected, widen);
        mo_trim_face_list_raise_param_edges(mSelected);
        TR_setFaceSurface(mSelected, plane.get());
    } else {
        mSelected = nk_face_srf(plane.get());
    }
    const std::vector<nk_face*> order = nk::membersOf(mSelected);
    mFaceOrder.assign(order.begin(), order.end());
    Mo_trim_face_set_tol(mSelected, trim::kSplitTolerance, trim::kSplitTolerance);

    bool split = false;
    for (const nk_spline* spline : mCurves) {
        const nk::Owned<nk_curve> cutter(nk_crv_bs(nk_copy(spline)));
        if (tiny) skVom::nkTransform(widen, cutter.get());
        split |= TR_splitFaceAndSelect(&mSelected, cutter.get(), 1, mSurface->formU == NK_PERIODIC,
                                       mSurface->formV == NK_PERIODIC, picks, trim::kSplitTolerance,
                                       trim::kSplitTolerance, 1, &mUnselected) != 0;
    }

    for (nk_face* faces : {mSelected, mUnselected}) {
        TR_verifyFaceLoopTopology(faces);
        Mo_trim_face_set_tol(faces, trim::kFinishedTolerance, trim::kFinishedTolerance);
        mo_trim_face_list_post_process(faces);
        if (tiny) mapParameterCurves(faces, widen.inverse());
        TR_setFaceSurface(faces, nullptr);
    }
    if (mMode == 1) std::swap(mSelected, mUnselected);
    return split;
}

}  // namespace skVek
