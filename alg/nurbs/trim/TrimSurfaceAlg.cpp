#include <quillory/TrimSurfaceAlg.h>

#include "face_rings.h"

#include <defn/nk_objects.h>
#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/flatten.h>
#include <nk/nk.h>
#include <quillory/mo_trim_face.h>
#include <quillory/tr_face_list.h>

#include <map>
#include <numeric>
#include <unordered_map>

namespace skVek {
namespace {

using skLinear::AffineMatrix2;
using skLinear::Point2;

constexpr double kNarrowestDomain = 0.1;

/// Holes that the cuts do not come near, kept out of their faces until one does, so that a cut costs next to nothing
/// for them, and put back at the end into the piece that holds them. None holds a pick, so no region changes sides
/// without them, and none is repaired while out, which a hole that no cut has touched does not need.
class FarHoles {
public:
    /// `reach` is how far beyond its box a hole meets a cut: the farthest that the split's tolerance can take it.
    explicit FarHoles(double reach) : mReach(reach) {}

    /// Before a cut within `cut`: puts back the holes it comes near, and takes out the far ones of `faces`.
    void setAside(nk_face* faces, const nk::Box& cut, const std::list<Point2>& picks) {
        for (auto& [serial, group] : mAside) {
            // Only holes that start no farther right than the cut's end, and their own size, come near it.
            std::vector<Hole>& holes = group.holes;
            const auto end =
                std::upper_bound(holes.begin(), holes.end(), cut.max.x + mReach + group.widest, startsAfter);
            const auto near =
                std::stable_partition(holes.begin(), end, [&](const Hole& hole) { return !isNear(hole.box, cut); });
            for (auto hole = near; hole != end; ++hole) attach(*hole, group.owner);
            holes.erase(near, end);
        }
        for (nk_face* face : nk::ring(faces)) {
            nk_boundary* const outline = face->first;
            for (nk_boundary *boundary = outline ? outline->next : nullptr, *next; boundary && boundary != outline;
                 boundary = next) {
                next = boundary->next;
                const nk::Box box = nk::boxOf(boundary);
                const auto holds = [&](const Point2& pick) {
                    return box.contains({pick[0], pick[1], 0}, box.diagonal() + mReach);
                };
                if (box.empty() || isNear(box, cut) || std::any_of(picks.begin(), picks.end(), holds)) continue;
                nk::removeFromRing(face->first, boundary);
                nk::link(boundary, boundary);
                add(face, {boundary, box});
            }
        }
    }

    /// After the cut: gives each hole that now lies in another piece that piece. The cut sorted out the faces of
    /// `unselected` after `marker`. A hole whose face was sorted out goes back at once, as no cut comes to it again.
    void afterCut(nk_face* selected, nk_face* unselected, const nk_face* marker, const nk::Box& cut) {
        if (mAside.empty()) return;
        std::vector<nk_face*> pieces = nk::membersOf(selected);
        const std::size_t selectedCount = pieces.size();
        for (nk_face* face = marker->next == unselected ? nullptr : marker->next; face;
             face = face->next == unselected ? nullptr : face->next)
            pieces.push_back(face);
        // A hole can only have changed pieces where the cut made or changed one, and every such piece has an edge
        // along it. The others are as they were.
        // By serial: a face that a repair deleted may have handed its address on to a new piece.
        std::unordered_map<unsigned long long, std::size_t> index;
        std::vector<std::size_t> touched;
        std::vector<nk::Box> boxes(pieces.size());
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            index.emplace(pieces[p]->serial, p);
            boxes[p] = nk::boxOf(pieces[p]->first);
            if (isNear(boxes[p], cut)) touched.push_back(p);
        }

        std::vector<std::pair<nk_face*, Hole>> moving;
        std::vector<std::size_t> candidates;
        for (auto& [serial, group] : mAside) {
            std::vector<Hole>& holes = group.holes;
            const auto found = index.find(serial);
            const std::size_t at = found != index.end() ? found->second : pieces.size();
            // Only a face still there may be named: a gone one's address may be a new face's or nobody's.
            nk_face* const owner = at < pieces.size() ? pieces[at] : nullptr;
            // Where the face is gone, any piece may hold its holes; else only another touched one.
            const std::vector<std::size_t>& rivals = at < pieces.size() ? touched : allOf(pieces.size());
            for (const std::size_t p : rivals) {
                if (p == at || holes.empty()) continue;
                const nk::Box& box = boxes[p];
                const auto begin = std::lower_bound(holes.begin(), holes.end(), box.min.x - mReach, startsBefore);
                const auto end = std::upper_bound(begin, holes.end(), box.max.x + mReach, startsAfter);
                const auto inside =
                    std::stable_partition(begin, end, [&](const Hole& hole) { return !holdsBox(box, hole.box); });
                for (auto hole = inside; hole != end; ++hole) {
                    candidates.clear();
                    for (const std::size_t q : rivals)
                        if (holdsBox(boxes[q], hole->box)) candidates.push_back(q);
                    if (at < pieces.size()) candidates.push_back(at);
                    const std::size_t owned = smallestAround(*hole, pieces, candidates);
                    if (owned < pieces.size())
                        moving.emplace_back(pieces[owned], *hole);
                    else if (at < pieces.size())
                        moving.emplace_back(owner, *hole);
                    else
                        moving.emplace_back(nullptr, *hole);
                }
                holes.erase(inside, end);
            }
            if (at >= selectedCount) {
                // What is left of a sorted-out face's holes goes back to it; a gone face's holes, which no piece's
                // box holds, go with it.
                for (Hole& hole : holes) {
                    if (at < pieces.size())
                        attach(hole, owner);
                    else
                        nk_db_bnd(&hole.boundary);
                }
                holes.clear();
            }
        }
        std::erase_if(mAside, [](const auto& group) { return group.second.holes.empty(); });
        for (auto& [owner, hole] : moving) {
            if (!owner) {
                nk_db_bnd(&hole.boundary);
                continue;
            }
            const auto found = index.find(owner->serial);
            if (found != index.end() && found->second >= selectedCount)
                attach(hole, owner);
            else
                add(owner, hole);
        }
    }

    /// Puts back every hole still out.
    void finish() {
        for (const auto& [serial, group] : mAside)
            for (const Hole& hole : group.holes) attach(hole, group.owner);
        mAside.clear();
    }

private:
    struct Hole {
        nk_boundary* boundary;
        nk::Box box;
    };

    struct Group {
        /// Valid only while the face of the group's serial is there.
        nk_face* owner = nullptr;
        /// By their lowest u.
        std::vector<Hole> holes;
        /// The largest diagonal of the face's holes that have been out.
        double widest = 0;
    };

    static bool startsBefore(const Hole& hole, double x) { return hole.box.min.x < x; }
    static bool startsAfter(double x, const Hole& hole) { return x < hole.box.min.x; }

    /// Keeps each face's holes in the order of their lowest u.
    void add(nk_face* owner, const Hole& hole) {
        Group& group = mAside[owner->serial];
        group.owner = owner;
        group.widest = std::max(group.widest, hole.box.diagonal());
        std::vector<Hole>& holes = group.holes;
        holes.insert(std::upper_bound(holes.begin(), holes.end(), hole.box.min.x, startsAfter), hole);
    }

    static std::vector<std::size_t> allOf(std::size_t count) {
        std::vector<std::size_t> all(count);
        std::iota(all.begin(), all.end(), 0);
        return all;
    }

    /// A hole's vertices and the gaps between its edges lie in its box.
    bool isNear(const nk::Box& box, const nk::Box& cut) const {
        const double margin = box.diagonal() + mReach;
        return !std::isfinite(margin) || box.overlaps(cut, margin);
    }

    bool holdsBox(const nk::Box& outer, const nk::Box& inner) const {
        return outer.contains(inner.min, mReach) && outer.contains(inner.max, mReach);
    }

    static void attach(const Hole& hole, nk_face* owner) {
        hole.boundary->face = owner;
        nk::appendRing(owner->first, hole.boundary);
    }

    /// The smallest of the candidate pieces round the hole; none when no candidate is.
    std::size_t smallestAround(const Hole& hole, const std::vector<nk_face*>& pieces,
                               const std::vector<std::size_t>& candidates) const {
        const nk::Spline first = nk::flatten(hole.boundary->first->pcurve->first);
        const nk::Vec2 inside = first.point(first.domain().at(0.4)).xy();
        std::size_t owner = pieces.size();
        double smallest = nk::kInfinity;
        for (const std::size_t p : candidates) {
            const double area = nk::signedArea(pieces[p]->first);
            if (area >= smallest ||
                nk::TrimRegion::ofLoop(pieces[p]->first).classify(inside, {mReach, mReach}) != NK_INSIDE)
                continue;
            smallest = area;
            owner = p;
        }
        return owner;
    }

    double mReach;
    /// Each face's holes that are out, under the face's serial. A face is in the list of selected faces.
    std::map<unsigned long long, Group> mAside;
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
        // An empty face behind the faces sorted out so far, which no repair can reach: those the cut sorts out follow.
        nk_face* marker = nk_bld_face(nullptr, nullptr, nullptr, nullptr, nullptr);
        nk::link(marker, marker);
        nk::appendRing(mUnselected, marker);
        split |= TR_splitFaceAndSelect(&mSelected, cutter.get(), 1, mSurface->formU == NK_PERIODIC,
                                       mSurface->formV == NK_PERIODIC, picks, trim::kSplitTolerance,
                                       trim::kSplitTolerance, 1, &mUnselected) != 0;
        farHoles.afterCut(mSelected, mUnselected, marker, nk::boxOf(cutter.get()));
        nk::removeFromRing(mUnselected, marker);
        marker->surface = nullptr;
        nk_db_face(&marker);
    }
    farHoles.finish();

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
