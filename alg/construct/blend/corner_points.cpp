// Which blend is which, where they meet, and which way each runs.

#include "blend/corner_tools.h"

#include <defn/ContactTrace.h>
#include <defn/SplineIntersector.h>
#include <nk/closest.h>
#include <nk/flatten.h>
#include <nk/haze.h>
#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/queries.h>

namespace skVek {

using namespace corner;
using namespace skLinear;

namespace {

// The order matches the slot in mEdges, 2 * direction + end: {0, 1} is slot 1 and {1, 0} is slot
// 2. Direction 0 is an edge of constant u, direction 1 one of constant v.
constexpr EdgeContact kEdges[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

/// Cosines between normals.
constexpr double kTouchingCosine = 0.95, kCreaseCosine = 0.8, kTangentCosine = 0.98;

const SplineHandle& curveOf(const BlendGeometry& blend, EdgeContact edge) {
    return blend.mEdges[2 * edge.mDirection + edge.mEnd];
}

IntersectionSide sideAt(const BlendGeometry* blends, int index, EdgeContact edge, double t) {
    double domain[4] = {};
    nk_domain(blends[index].mSurface.get(), domain);
    IntersectionSide side;
    side.mBlend = index;
    side.evaluate(blends[index].mSurface, edge.mDirection, edge.mEnd, domain, t);
    return side;
}

// Samples the edge and compares each point and its normal with the nearest point of the top. The
// cosines are taken without sign, so it does not matter which way either surface faces.
bool touchesTop(const BlendGeometry& blend, EdgeContact edge, const nk::SurfaceProjector& top, double reach) {
    const nk::Surface surface = nk::flatten(blend.mSurface.get());
    if (!surface.valid()) return false;
    // Both coordinates start at the edge's end; the loop overwrites the running one, so only the
    // fixed one keeps this value.
    nk::Vec2 uv = surface.domain().at(edge.mEnd, edge.mEnd);
    int touching = 0;
    nk_haze walk;
    for (nk_haze_bs_init(curveOf(blend, edge).get(), 0, &walk, 2); nk_haze_bs(&walk);) {
        uv[runningOn(edge.mDirection)] = walk.at[0];
        const nk::SurfaceFoot foot = top.closest(surface.point(uv));
        const double cosine = std::abs(dot(surface.normal(uv), top.surface().normal(foot.uv)));
        // One sample at a crease rejects the whole edge, however many have touched before. A
        // cosine of 0.7 ends the test, 0.9 merely does not count, and 0.96 counts if the point is
        // also within reach.
        if (cosine < kCreaseCosine) return false;
        touching += foot.distance < std::abs(reach) && cosine > kTouchingCosine;
    }
    // Fewer than three touching samples could come from an edge that only crosses the top.
    return touching >= 3;
}

// The index, not a pointer, is kept because an IntersectionSide names its blend by the same index.
struct BlendEdge {
    int blend;
    EdgeContact edge;
};

// Edge `a` ends up in mFirst and `b` in mSecond, and determineCornerPoints relies on that to find
// the central blend in mFirst. Meetings are added to what `out` already holds.
void appendTangentMeetings(const BlendGeometry* blends, BlendEdge a, BlendEdge b, double tolerance,
                           std::vector<EdgeIntersection>& out) {
    skVom::SplineIntersector intersector(curveOf(blends[a.blend], a.edge), curveOf(blends[b.blend], b.edge));
    intersector.intersectionTolerance(2 * tolerance);
    intersector.intersect();
    for (const auto& [onA, onB] : intersector.parameters()) {
        const EdgeIntersection meeting{sideAt(blends, a.blend, a.edge, onA), sideAt(blends, b.blend, b.edge, onB)};
        // Edges may also cross where the surfaces do not run into each other. Only a crossing with
        // normals within about 11 degrees, in either sense, is a meeting.
        if (std::abs(dot(meeting.mFirst.mNormal, meeting.mSecond.mNormal)) > kTangentCosine) out.push_back(meeting);
    }
}

/// The one blend without a top contact; -1 when there is none, or several.
int centralBlendOf(const BlendGeometry* blends) {
    const auto isFree = [](const BlendGeometry& blend) { return blend.mTopContact.mDirection == -1; };
    if (std::count_if(blends, blends + 3, isFree) != 1) return -1;
    return static_cast<int>(std::find_if(blends, blends + 3, isFree) - blends);
}

}  // namespace

void IntersectionSide::evaluate(SurfaceHandle surface, int direction, int end, const double* domain, double t) {
    // `domain` holds u min, v min, u max, v max. Direction 0 with end 1 therefore gives
    // (domain[2], t), and direction 1 with end 0 gives (t, domain[1]).
    mUV = direction == 0 ? Point2(domain[2 * end], t) : Point2(t, domain[2 * end + 1]);
    mDirection = direction;
    mEnd = end;
    mParamDirection = {};
    Vector du, dv;
    skNK::evaluate(surface.get(), mUV[0], mUV[1], mPoint, du, dv);
    mNormal = cross(du, dv);
    // The derivative along the edge, which is the one by the parameter that is not fixed.
    mTangent = direction == 1 ? du : dv;
}

// With `opposite` the edge across the same blend is taken: the direction stays and end 0 becomes
// 1. The curves must have been filled by extractEdges.
SplineHandle CornerBlend::blendEdge(IntersectionSide& side, bool opposite) {
    return curveOf(mGeometry[side.mBlend], {side.mDirection, opposite ? 1 - side.mEnd : side.mEnd});
}

// Steps from the corner a little way along a's edge and looks for the nearest point on b. If that
// foot still has exactly the fixed parameter of b's edge, the step has not led into b, and a's
// blend is marked as flipped. The answer is stored on a's blend, so the order of the arguments
// matters.
bool CornerBlend::blendFlip(IntersectionSide& a, IntersectionSide& b) {
    Point2 foot;
    skNK::closestPoint(mGeometry[b.mBlend].mSurface.get(), a.mPoint + 0.01 * a.mTangent, foot);
    return mGeometry[a.mBlend].mFlipped = foot[b.mDirection] == b.mUV[b.mDirection];
}

// Has to run before findTopContacts and the intersections, which read these curves. It stops at
// the first blend whose surface has no nodes.
CornerBlend::Status CornerBlend::extractEdges() {
    for (BlendGeometry& blend : mGeometry) {
        if (!nk::hasNodes(blend.mSurface.get())) return kMissingSurface;
        for (const EdgeContact edge : kEdges)
            blend.mEdges[2 * edge.mDirection + edge.mEnd] = edgeOf(blend.mSurface, edge.mDirection, edge.mEnd);
    }
    return kSuccess;
}

CornerBlend::Status CornerBlend::findTopContacts() {
    // A blend that touches nowhere is not written to below, so a contact from an earlier run would
    // otherwise remain.
    for (BlendGeometry& blend : mGeometry) blend.mTopContact = {};
    nk::Surface surface = nk::flatten(defn::surfaceOf(mTop.get()));
    if (!surface.valid()) return kNoTopContacts;
    const nk::SurfaceProjector top(std::move(surface));
    int contacts = 0;
    for (BlendGeometry& blend : mGeometry) {
        for (const EdgeContact edge : kEdges) {
            if (!touchesTop(blend, edge, top, 5 * mParameters.mDistanceTolerance)) continue;
            blend.mTopContact = edge;
            ++contacts;
        }
    }
    // This counts edges, not blends. Two contacts on one blend pass here too, but they leave two
    // blends without a contact, and centralBlendOf then answers -1.
    return contacts == 2 ? kSuccess : kNoTopContacts;
}

// Puts the central blend in slot 1 and the side blends in slots 0 and 2, by the end of the central
// blend at which they meet it. Needs the contacts from findTopContacts. The outer slots are
// cleared first, so they read -1 after a failure.
CornerBlend::Status CornerBlend::determineCornerPoints() {
    const int central = mBlendIndex[1] = centralBlendOf(mGeometry);
    mBlendIndex[0] = mBlendIndex[2] = -1;
    if (central < 0) return kNoTopContacts;
    std::vector<EdgeIntersection> meetings;
    for (int side = 0; side < 3; ++side)
        if (side != central) intersectSideWithCentralBlend(central, side, meetings);

    int pairs = 0;
    // The two corners must lie on opposite edges of the central blend. Meetings on its edges {0,
    // 0} and {0, 1} make a pair for direction 0, while {0, 0} and {1, 1} make none. If both
    // directions have a pair the choice would be ambiguous, so that is refused just like no pair.
    for (const int direction : {0, 1}) {
        const auto firstOn = [&](int end) {
            // When several meetings lie on one edge, the first one found wins.
            return std::find_if(meetings.begin(), meetings.end(), [&](const EdgeIntersection& meeting) {
                return meeting.mFirst.mDirection == direction && meeting.mFirst.mEnd == end;
            });
        };
        if (firstOn(0) == meetings.end() || firstOn(1) == meetings.end()) continue;
        for (const int end : {0, 1}) mCorner[end] = *firstOn(end);
        ++pairs;
    }
    if (pairs != 1) return kNoCornerPoints;
    mBlendIndex[0] = mCorner[0].mSecond.mBlend;
    mBlendIndex[2] = mCorner[1].mSecond.mBlend;
    return kSuccess;
}

// Tries the four edges of the central blend against a single edge of the side blend, the one
// across from its top contact: a contact {1, 0} leads to edge {1, 1}. The central blend is passed
// first so that it lands in mFirst.
CornerBlend::Status CornerBlend::intersectSideWithCentralBlend(int central, int side,
                                                               std::vector<EdgeIntersection>& out) {
    const EdgeContact top = mGeometry[side].mTopContact;
    if (top.mDirection < 0) return kNoTopContacts;
    for (const EdgeContact edge : kEdges)
        appendTangentMeetings(mGeometry, {central, edge}, {side, {top.mDirection, 1 - top.mEnd}},
                              mParameters.mDistanceTolerance, out);
    return kSuccess;
}

void CornerBlend::orient() {
    for (const EdgeIntersection& point : mCorner)
        mGeometry[point.mSecond.mBlend].mEdgeDirection = point.mSecond.mDirection;
    // The central blend's direction is read from one corner only; determineCornerPoints chooses
    // both corners with the same direction.
    mGeometry[mCorner[0].mFirst.mBlend].mEdgeDirection = mCorner[1].mFirst.mDirection;
    // The first call marks the side blend at corner 0, the second the central blend, and the third
    // the side blend at corner 1. The central blend is thus judged at corner 0 alone.
    blendFlip(mCorner[0].mSecond, mCorner[0].mFirst);
    blendFlip(mCorner[0].mFirst, mCorner[0].mSecond);
    blendFlip(mCorner[1].mSecond, mCorner[1].mFirst);
}

// Looks for meetings between the three pairs of blends without first choosing a central one. A
// blend with a top contact offers just the two edges of that direction, a blend without one offers
// all four. The central blend may land on either side of a meeting, which determineCornerPointsOld
// evens out.
CornerBlend::Status CornerBlend::findEdgeIntersections() {
    std::vector<BlendEdge> edges[3];
    for (int blend = 0; blend < 3; ++blend)
        for (const EdgeContact edge : kEdges)
            if (const int along = mGeometry[blend].mTopContact.mDirection; along < 0 || along == edge.mDirection)
                edges[blend].push_back({blend, edge});
    for (const auto& [i, j] : {std::pair(0, 1), std::pair(0, 2), std::pair(1, 2)})
        for (const BlendEdge a : edges[i])
            for (const BlendEdge b : edges[j])
                appendTangentMeetings(mGeometry, a, b, mParameters.mDistanceTolerance, mIntersections);
    return kSuccess;
}

CornerBlend::Status CornerBlend::determineCornerPointsOld() {
    const int central = mBlendIndex[1] = centralBlendOf(mGeometry);
    mBlendIndex[0] = mBlendIndex[2] = -1;
    if (central < 0) return kNoTopContacts;
    // Taken by value, since the swap below must not reorder the stored meetings.
    for (EdgeIntersection meeting : mIntersections) {
        if (meeting.mSecond.mBlend == central) std::swap(meeting.mFirst, meeting.mSecond);
        if (meeting.mFirst.mBlend != central) continue;
        mCorner[meeting.mFirst.mEnd] = meeting;
        // End 0 goes to slot 0 and end 1 to slot 2, leaving slot 1 to the central blend. A later
        // meeting at the same end replaces an earlier one.
        mBlendIndex[2 * meeting.mFirst.mEnd] = meeting.mSecond.mBlend;
    }
    return mBlendIndex[0] >= 0 && mBlendIndex[2] >= 0 ? kSuccess : kNoCornerPoints;
}

}  // namespace skVek
