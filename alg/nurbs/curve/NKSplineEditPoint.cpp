/*
 * Edits a spline through the points that it interpolates. Construction derives a list of edit
 * points from the spline, `deleteKnot` takes points out of that list, and `calculateSpline` builds
 * a new spline from what remains. Deletion leaves the underlying spline as it was, so its domain
 * still tells which parameters were the ends.
 */
#include <nk/interpolate.h>
#include <nk/nodes.h>
#include <nk/ring.h>
#include <nk/vector_ops.h>
#include <quillory/NKSplineEditPoint.h>

#include "curve/edit_points.h"

namespace skQuilloryAlg {

NKSplineEditPoint::NKSplineEditPoint(nk_spline* spline, bool closed, bool useTangents)
    : NKSplineEditPoint(spline, closed, useTangents ? kOriginal : kNatural, useTangents ? kOriginal : kNatural) {}

NKSplineEditPoint::NKSplineEditPoint(nk_spline* spline, bool closed, int startCode, int endCode)
    : NKSplineEditPoint(spline, closed, tangentFromMC(startCode), tangentFromMC(endCode)) {}

NKSplineEditPoint::NKSplineEditPoint(nk_spline* spline, bool closed, TangentType start, TangentType end)
    : NKSpline(spline, false) {
    init(closed, start, end);
}

NKSplineEditPoint::NKSplineEditPoint(const NKSplineEditPoint& other)
    : NKSpline(other), mValid(other.mValid), mClosed(other.mClosed), mList(quillory::copyEditPoints(other.mList)) {}

NKSplineEditPoint& NKSplineEditPoint::operator=(const NKSplineEditPoint& other) {
    // The list is copied before anything here changes. After the swap, `duplicate` holds the old
    // list and frees it on return.
    NKSplineEditPoint duplicate(other);
    NKSpline::operator=(other);
    mValid = other.mValid;
    mClosed = other.mClosed;
    std::swap(mList, duplicate.mList);
    return *this;
}

NKSplineEditPoint::~NKSplineEditPoint() { MC_edit_point_list_free(&mList, 0); }

void NKSplineEditPoint::init(bool closed, TangentType start, TangentType end) {
    mValid = true;
    mClosed = closed;
    MC_edit_point_list_free(&mList, 0);
    // Evenly spaced knots, within the tolerance given, keep uniform steps between the points;
    // others get steps by chord length.
    const int mode = isUniformKnotVector(1e-5) ? NK_STEP_UNIFORM : NK_STEP_CHORD;
    mList = MC_edit_point_list_create(spline(), mode, tangentToMC(start), tangentToMC(end));
}

nk_spline* NKSplineEditPoint::calculateSpline() {
    const int count = MC_edit_point_num_points(mList);
    // A periodic curve needs more points than its degree, so a cubic needs 4; a closed one that is
    // not periodic needs 4 at any degree. Once a build fails, mValid stays false and later calls
    // return null, until `init` or an assignment sets it again.
    if (periodic() ? count <= degree() : mClosed && count < 4) mValid = false;
    nk_spline* result = mValid ? MC_edit_point_list_build_spline(mList) : nullptr;
    mValid = result != nullptr;
    return result;
}

// Matches `t` exactly against the stored parameters. Returns whether a point was removed, which
// the change in the count shows.
bool NKSplineEditPoint::deleteKnot(double t) {
    if (!nk::hasNodes(spline())) return false;
    const int before = MC_edit_point_num_points(mList);
    for (MC_Edit_Point* point : nk::membersOf(MC_edit_point_first(mList)))
        if (point->parameter == t) MC_edit_point_delete(mList, point);
    if (MC_edit_point_num_points(mList) == before) return false;

    const nk::Interval domain = nk::domainOf(*spline());
    // These are read after the deletion, so they are the ends that remain, or null if the list is
    // now empty.
    MC_Edit_Point* const first = MC_edit_point_first(mList);
    MC_Edit_Point* const last = MC_edit_point_last(mList);
    if (!first || (t != domain.lo && t != domain.hi)) return true;
    const bool atStart = t == domain.lo;
    // On a closed curve the point at the other end must go as well. The nested call then tries
    // this end again, finds nothing to remove and so ends the recursion. On a curve that is only
    // periodic the other end stays, and one end point is copied onto the other so that the two
    // coincide again.
    if (mClosed)
        deleteKnot(atStart ? domain.hi : domain.lo);
    else if (periodic())
        nk_V_copy((atStart ? first : last)->point, (atStart ? last : first)->point, 3);
    return true;
}

// Natural, parabolic and original ends survive the way to a code and back through `tangentFromMC`;
// any other type or code comes out as estimated.
int NKSplineEditPoint::tangentToMC(TangentType type) {
    switch (type) {
        case kNatural:
            return NK_END_NATURAL;
        case kParabolic:
            return NK_END_PARABOLIC;
        case kOriginal:
            return NK_END_GIVEN;
        default:
            return NK_END_ESTIMATED;
    }
}

NKSplineEditPoint::TangentType NKSplineEditPoint::tangentFromMC(int code) {
    switch (code) {
        case NK_END_NATURAL:
            return kNatural;
        case NK_END_PARABOLIC:
            return kParabolic;
        case NK_END_GIVEN:
            return kOriginal;
        default:
            return kEstimated;
    }
}

}  // namespace skQuilloryAlg
