#include <quillory/TrimSurfaceAlg.h>

#include "face_rings.h"

#include <defn/nk_objects.h>
#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/flatten.h>
#include <nk/nk.h>
#include <quillory/mo_trim_face.h>
#include <quillory/tr_face_list.h>

#include <unordered_map>

namespace skVek {
namespace {

using skLinear::AffineMatrix2;
using skLinear::Point2;

constexpr double kNarrowestDomain = 0.1;

/// Holes that a cut does not come near, taken out of their faces while it is made, so that it costs nothing for them,
/// and put back into whichever piece holds them. None holds a pick, so no region changes sides without them.
class FarHoles {
public:
    /// `reach` is how far beyond its box a hole meets a cut: the farthest that the split's tolerance can take it.
    explicit FarHoles(double reach) : mReach(reach) {}

    void setAside(nk_face* faces, const nk::Box& cut, const std::list<Point2>& picks) {
        for (nk_face* face : nk::ring(faces)) {
            nk_boundary* const outline = face->first;
            for (nk_boundary *boundary = outline ? outline->next : nullptr, *next; boundary && boundary != outline;
                 boundary = next) {
                next = boundary->next;
                const auto found = mBoxes.find(boundary);
                const nk::Box box = found != mBoxes.end() ? found->second : nk::boxOf(boundary);
                // A hole's vertices and the gaps between its edges lie in its box.
                const double margin = box.diagonal() + mReach;
                const auto holds = [&](const Point2& pick) { return box.contains({pick[0], pick[1], 0}, margin); };
                if (box.empty() || !std::isfinite(margin) || box.overlaps(cut, margin) ||
                    std::any_of(picks.begin(), picks.end(), holds)) {
                    // The cut may change or delete it.
                    if (found != mBoxes.end()) mBoxes.erase(found);
                    continue;
                }
                nk::removeFromRing(face->first, boundary);
                nk::link(boundary, boundary);
                mAside.push_back({boundary, box, face});
            }
        }
    }

    /// The cut sorted out the faces of `unselected` after `lastBefore`, its last face before the cut, or all of them
    /// when there was none or when a repair deleted it.
    void putBack(nk_face* selected, nk_face* unselected, const nk_face* lastBefore) {
        if (mAside.empty()) return;
        std::vector<nk_face*> pieces = nk::membersOf(selected);
        nk_face* sorted = unselected;
        if (lastBefore && trim::ringHolds(unselected, lastBefore))
            sorted = lastBefore->next == unselected ? nullptr : lastBefore->next;
        for (nk_face* face = sorted; face; face = face->next == unselected ? nullptr : face->next)
            pieces.push_back(face);
        std::vector<nk::Box> boxes;
        for (const nk_face* piece : pieces) boxes.push_back(nk::boxOf(piece->first));
        std::vector<std::size_t> candidates;
        for (const Hole& hole : mAside) {
            candidates.clear();
            for (std::size_t p = 0; p < pieces.size(); ++p)
                if (boxes[p].contains(hole.box.min, mReach) && boxes[p].contains(hole.box.max, mReach))
                    candidates.push_back(p);
            nk_face* owner = candidates.size() == 1 ? pieces[candidates.front()] : nullptr;
            if (!owner) owner = smallestAround(hole, pieces, candidates);
            hole.boundary->face = owner;
            nk::appendRing(owner->first, hole.boundary);
            mBoxes.emplace(hole.boundary, hole.box);
        }
        mAside.clear();
    }

private:
    struct Hole {
        nk_boundary* boundary;
        nk::Box box;
        nk_face* owner;
    };

    /// The smallest of the candidate pieces round the hole, else the face it came from, as long as that is a piece.
    nk_face* smallestAround(const Hole& hole, const std::vector<nk_face*>& pieces,
                            const std::vector<std::size_t>& candidates) const {
        const nk::Spline first = nk::flatten(hole.boundary->first->pcurve->first);
        const nk::Vec2 inside = first.point(first.domain().at(0.4)).xy();
        nk_face* owner = nullptr;
        double smallest = nk::kInfinity;
        for (const std::size_t p : candidates) {
            const double area = nk::signedArea(pieces[p]->first);
            if (area >= smallest ||
                nk::TrimRegion::ofLoop(pieces[p]->first).classify(inside, {mReach, mReach}) != NK_INSIDE)
                continue;
            smallest = area;
            owner = pieces[p];
        }
        if (owner) return owner;
        return std::find(pieces.begin(), pieces.end(), hole.owner) != pieces.end() || pieces.empty() ? hole.owner
                                                                                                     : pieces.front();
    }

    double mReach;
    std::vector<Hole> mAside;
    /// Of the holes that were set aside, which no cut has touched since.
    std::unordered_map<const nk_boundary*, nk::Box> mBoxes;
};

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
    const nk::Rect domain = nk::domainOf(*plane);
    // The split never takes a tolerance in (u, v) beyond a thousandth of the domain.
    FarHoles farHoles(16 * std::max(trim::kSplitTolerance, 1e-3 * std::min(domain.u.length(), domain.v.length())));
    for (const nk_spline* spline : mCurves) {
        const nk::Owned<nk_curve> cutter(nk_crv_bs(nk_copy(spline)));
        if (tiny) skVom::nkTransform(widen, cutter.get());
        farHoles.setAside(mSelected, nk::boxOf(cutter.get()), picks);
        nk_face* const lastUnselected = mUnselected ? nk::lastInRing(mUnselected) : nullptr;
        split |= TR_splitFaceAndSelect(&mSelected, cutter.get(), 1, mSurface->formU == NK_PERIODIC,
                                       mSurface->formV == NK_PERIODIC, picks, trim::kSplitTolerance,
                                       trim::kSplitTolerance, 1, &mUnselected) != 0;
        farHoles.putBack(mSelected, mUnselected, lastUnselected);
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
