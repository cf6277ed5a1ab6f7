/*
 * Treats surfaces, faces and the faces of shells as one sheet on which to find the foot of a
 * point. A member pairs a surface with its trimming and can search it globally or descend from a
 * known parameter. `follow` takes the cheap descent from the previous foot and falls back on the
 * global search when that foot leaves the member or ends at a pole. The global search visits
 * members by the distance of their boxes, which lets it pass over the far ones. Ranking uses the
 * trimmed distance, but the foot returned may lie on a surface's extension, with `inside` telling
 * which.
 */
#include <defn/SurfaceSet.h>

#include <defn/ContactTrace.h>
#include <nk/closest.h>
#include <nk/face_queries.h>
#include <nk/fitter.h>
#include <nk/flatten.h>
#include <nk/objects.h>
#include <nk/reshape.h>
#include <nk/ring.h>
#include <nk/seams.h>
#include <nk/tangent_plane.h>

namespace defn {

using namespace nk;

namespace {

/// The fraction of a member's size to which its edges are known.
constexpr double kEdgePrecision = 1e-6;

}  // namespace

class SurfaceSet::Member {
public:
    Member(Surface surface, const nk_face* face, bool flipped, double reach)
        : mProjector(wrappedAtSeams(std::move(surface))), mFlipped(flipped) {
        for (const Direction d : {Direction::U, Direction::V}) {
            const Interval range = this->surface().domain()[d];
            const double beyond = wraps(d) ? 1 : reach;
            // A domain from 0 to 2 with a reach of 0.5 may be searched from -1 to 3, and a
            // periodic one a whole period to either side, so that a descent can cross the seam. At
            // a pole the limit stays on the domain's edge.
            mLimits[d] = {range.at(isPole(d, range.lo) ? 0 : -beyond), range.at(isPole(d, range.hi) ? 1 : 1 + beyond)};
        }
        if (face && face->first) trimBy(*face);
    }

    const Surface& surface() const { return mProjector.surface(); }
    const Box& box() const { return mProjector.box(); }
    double precision() const { return kEdgePrecision * box().diagonal(); }

    /// A descent that has run into a pole cannot tell which way the surface goes on from there.
    bool endsAtPole(Vec2 uv) const {
        const Rect domain = surface().domain();
        // Exact comparison works because a descent that is stopped takes the value of the limit
        // itself, and at a pole that limit is the domain's edge.
        for (const Direction d : {Direction::U, Direction::V})
            if ((uv[d] == domain[d].lo && uv[d] == mLimits[d].lo) || (uv[d] == domain[d].hi && uv[d] == mLimits[d].hi))
                return true;
        return false;
    }

    /// The closest point within the trimming, if there is one nearer than `within`.
    SurfaceFoot closest(const Vec3& target, double within) const {
        const SurfaceFoot untrimmed = mProjector.closest(target, within);
        // An infinite distance means that nothing lay within the bound, so the edges need no
        // search either.
        if (!mRegion || !std::isfinite(untrimmed.distance) || mRegion->contains(untrimmed.uv)) return untrimmed;
        SurfaceFoot best;
        for (const Edge& edge : mEdges) {
            // The search over the edges is not bounded by `within`, so callers still compare the
            // distance they get with their own best.
            if (edge.box.distanceTo(target) >= best.distance) continue;
            const CurveFoot foot = closestPoint(edge.image, target);
            if (foot.distance < best.distance) best = {edge.pcurve.point(foot.t).xy(), foot.point, foot.distance};
        }
        return best;
    }

    SetFoot descend(int index, const Vec3& target, Vec2 seed) const {
        const SurfaceFoot foot = closestPointNear(surface(), target, seed, mLimits);
        const Rect domain = surface().domain();
        Vec2 uv = foot.uv;
        bool inside = true;
        for (const Direction d : {Direction::U, Direction::V}) {
            if (wraps(d)) uv[d] = domain[d].wrap(uv[d]);
            // The tolerance accepts a foot a rounding error outside the domain; the trimming test
            // below clamps it back first.
            inside = inside && domain[d].contains(uv[d], 1e-9 * domain[d].length());
        }
        const Vec3 normal = (mFlipped ? -1 : 1) * surface().normal(uv);
        inside = inside && (!mRegion || mRegion->contains(domain.clamp(uv)));
        // The height is signed: a target 2 above the surface gives 2, or -2 when the member is
        // flipped.
        return {index, uv, foot.point, normal, dot(target - foot.point, normal), inside};
    }

private:
    struct Edge {
        Spline pcurve, image;
        Box box;
    };

    bool isPole(Direction fixed, double value) const {
        // The isocurve of a fixed value shrinks to a point at a pole, so its box is as good as
        // empty.
        return isocurve(surface(), fixed, value).box().diagonal() <= precision();
    }

    bool wraps(Direction direction) const { return surface().form(direction) == NK_PERIODIC; }

    void trimBy(const nk_face& face) {
        mRegion.emplace(&face);
        for (const nk_boundary* boundary : ring(face.first))
            for (const nk_tedge* edge : ring(boundary->first))
                for (const Spline& pcurve : flatten(edge->pcurve)) addEdge(pcurve);
    }

    void addEdge(const Spline& pcurve) {
        const FitLayout layout{.domain = pcurve.domain(), .spans = 4, .maxSpans = 256, .breaks = pcurve.basis.kinks()};
        // The image is fitted over the pcurve's own parameter, so that a foot on the image can be
        // looked up on the pcurve with the same t. Kinks become breaks, since a smooth span could
        // not follow them.
        const auto fit =
            fitCurve([&](double t) { return surface().point(pcurve.point(t).xy()); }, {layout, precision()});
        if (fit) mEdges.push_back({pcurve, fit->spline, fit->spline.box()});
    }

    SurfaceProjector mProjector;
    std::optional<TrimRegion> mRegion;
    std::vector<Edge> mEdges;
    Rect mLimits;
    bool mFlipped;
};

std::optional<SurfaceSet> SurfaceSet::of(std::span<nk_ob* const> objects, const std::int32_t* flags, double reach) {
    std::vector<Member> members;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        std::vector<nk_ob*> parts{objects[i]};
        // A shell counts as its faces, so member indices run over faces, not objects: a shell of
        // three faces followed by a surface makes that surface member 3. The flag of the shell
        // holds for each of its faces.
        if (nk_id_object(objects[i]) == NK_ID_SHELL) {
            const std::vector<nk_face*> faces = membersOf(static_cast<nk_shell*>(objects[i])->first);
            parts.assign(faces.begin(), faces.end());
        }
        for (nk_ob* part : parts) {
            Surface surface = flatten(surfaceOf(part));
            if (!surface.valid()) return std::nullopt;
            const nk_face* face = part->id == NK_ID_FACE ? static_cast<const nk_face*>(part) : nullptr;
            members.emplace_back(std::move(surface), face, flags && flags[i], reach);
        }
    }
    if (members.empty()) return std::nullopt;
    SurfaceSet set;
    // Copies of a set share these members, which is why they are const.
    set.mMembers = std::make_shared<const std::vector<Member>>(std::move(members));
    return set;
}

int SurfaceSet::size() const { return static_cast<int>(mMembers->size()); }
const Surface& SurfaceSet::surface(int member) const { return (*mMembers)[member].surface(); }

Box SurfaceSet::box() const {
    Box all;
    for (const Member& member : *mMembers) all.add(member.box());
    return all;
}

SetFoot SurfaceSet::closest(const Vec3& target) const { return nearest(target, {}); }

Vec3 SurfaceSet::nearestPoint(const Vec3& target) const {
    SurfaceFoot best;
    for (const auto& [bound, index] : membersByDistance(target)) {
        // The order is ascending, so no later box can be nearer either.
        if (bound >= best.distance) break;
        const SurfaceFoot foot = (*mMembers)[index].closest(target, best.distance);
        if (foot.distance < best.distance) best = foot;
    }
    return best.point;
}

SetFoot SurfaceSet::follow(const Vec3& target, const SetFoot& previous) const {
    if (previous.member < 0 || !isFinite(target)) return closest(target);
    const SetFoot foot = (*mMembers)[previous.member].descend(previous.member, target, previous.uv);
    if ((*mMembers)[previous.member].endsAtPole(foot.uv)) return closest(target);
    // A lone member has no neighbour to move to, so its extended foot stands. Otherwise that foot
    // is handed on and spares this member a second descent.
    return foot.inside || size() == 1 ? foot : nearest(target, foot);
}

std::vector<std::pair<double, int>> SurfaceSet::membersByDistance(const Vec3& target) const {
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < size(); ++i) order.emplace_back((*mMembers)[i].box().distanceTo(target), i);
    std::sort(order.begin(), order.end());
    return order;
}

SetFoot SurfaceSet::nearest(const Vec3& target, const SetFoot& extended) const {
    if (!isFinite(target)) return {};
    SetFoot best;
    double least = kInfinity;
    for (const auto& [bound, index] : membersByDistance(target)) {
        const Member& member = (*mMembers)[index];
        // For a box with a diagonal of 100 the slack is 0.0004. Two faces that both lie 0.5 away
        // at their common edge then score 0.5 with the foot inside and 0.5004 without.
        const double slack = 4 * member.precision();
        // Slack differs between members, so a later one may still qualify, and the loop cannot
        // stop here.
        if (bound > least + slack) continue;
        const SurfaceFoot trimmed = member.closest(target, least + 2 * slack);
        if (!std::isfinite(trimmed.distance)) continue;
        // The trimmed foot is just the seed; the descent ignores the trimming and may go on past
        // the edge.
        const SetFoot foot = index == extended.member ? extended : member.descend(index, target, trimmed.uv);
        // Near a common edge the distances tie, and the member that has the foot inside it wins.
        const double score = trimmed.distance + (foot.inside ? 0 : slack);
        if (score >= least) continue;
        least = score;
        best = foot;
    }
    return best;
}

CurvePoint SurfaceSet::normalSection(const SetFoot& foot, const Vec3& direction) const {
    const Surface& sheet = surface(foot.member);
    const SurfacePoint p = sheet.evaluate(foot.uv, 1);
    CurvePoint uv{inSpace(foot.uv), inSpace(parameterStep(p, direction)), {}, {}};
    // Cancels the part of the second derivative that lies in the tangent plane, leaving the curve
    // to bend along the normal. The third derivative depends on `uv.d2`, so its correction must
    // come after. On a plane both vanish and the section is a straight line.
    uv.d2 = inSpace(-parameterStep(p, imageOn(sheet, uv).d2));
    uv.d3 = inSpace(-parameterStep(p, imageOn(sheet, uv).d3));
    return imageOn(sheet, uv);
}

}  // namespace defn
