#include <nk/SurfaceIntersector.h>

#include "intersect/surface_contacts.h"

#include <nk/closest.h>
#include <nk/primitives.h>

namespace nk {
namespace {

/// A part of a curve that stays within the tolerance of the surface.
struct Stretch {
    /// `meeting` is where the curve first crosses the surface, or, if it does not, where it comes closest.
    SurfaceHit from, to, meeting;
    double gap = 0;  ///< At `meeting`.
    bool crosses = false;
    bool liesOnSurface = false;
    bool reachesStart = false;
    bool reachesEnd = false;

    void extendBy(const Stretch& next) {
        if (!crosses && next.gap < gap) {
            meeting = next.meeting;
            gap = next.gap;
            crosses = next.crosses;
        }
        if (!liesOnSurface) from = next.from;
        if (next.liesOnSurface) to = next.to;
        liesOnSurface |= next.liesOnSurface;
        reachesEnd = next.reachesEnd;
    }
};

/// Gathers the contacts of one spline into stretches, by following its distance from the surface.
class StretchFinder {
public:
    /// A gap of `noise` or less is a crossing.
    StretchFinder(const Surface& surface, const Spline& spline, int index, double tolerance, double noise)
        : mSurface(surface), mSpline(spline), mIndex(index), mTolerance(tolerance), mNoise(noise) {}

    std::vector<Stretch> gather(std::span<const SurfaceContact> contacts) const {
        std::vector<Stretch> stretches;
        Interval limits = mSpline.domain();
        std::size_t first = 0;
        for (std::size_t next = 1; next <= contacts.size(); ++next) {
            const bool more = next < contacts.size();
            limits.hi = more ? (contacts[next - 1].t + contacts[next].t) / 2 : mSpline.domain().hi;
            if (more && (staysClose(limits.hi, contacts[next - 1]) || staysClose(limits.hi, contacts[next]))) continue;
            stretches.push_back(measure(contacts.subspan(first, next - first), limits));
            limits.lo = limits.hi;
            first = next;
        }
        return stretches;
    }

private:
    SurfaceContact contactAt(double t, const SurfaceContact& nearby) const {
        const SurfaceFoot foot = closestPointNear(mSurface, mSpline.point(t), nearby.uv, mSurface.domain());
        return {t, foot.uv, foot.distance};
    }

    /// A foot held at one end of the domain can have a nearer twin at the other, across a seam.
    SurfaceContact acrossSeam(const SurfaceContact& contact) const {
        SurfaceContact nearest = contact;
        const Rect domain = mSurface.domain();
        for (const Direction d : {Direction::U, Direction::V}) {
            if (contact.uv[d] != domain[d].lo && contact.uv[d] != domain[d].hi) continue;
            SurfaceContact seed = contact;
            seed.uv[d] = contact.uv[d] == domain[d].lo ? domain[d].hi : domain[d].lo;
            if (const SurfaceContact twin = contactAt(contact.t, seed); twin.gap < nearest.gap) nearest = twin;
        }
        return nearest;
    }

    /// The margin keeps a curve that runs at just the tolerance from falling into many stretches.
    bool staysClose(double t, const SurfaceContact& nearby) const {
        return t == nearby.t || contactAt(t, nearby).gap <= 1.001 * mTolerance;
    }

    bool reaches(const SurfaceContact& from, double t) const {
        return staysClose((from.t + t) / 2, from) && staysClose(t, from);
    }

    /// Where the curve, on its way from `inside` to `limit`, comes to be `gap` away from the surface.
    SurfaceContact departure(SurfaceContact inside, double limit, double gap) const {
        constexpr int kBisections = 40;
        if (const SurfaceContact last = contactAt(limit, inside); last.gap <= gap) return last;
        for (int i = 0; i < kBisections; ++i) {
            const SurfaceContact middle = contactAt((inside.t + limit) / 2, inside);
            if (middle.gap <= gap)
                inside = middle;
            else
                limit = middle.t;
        }
        return inside;
    }

    bool crossesSteeply(const SurfaceContact& contact) const {
        constexpr double kSteepSine = 0.05;
        return std::abs(dot(mSpline.tangent(contact.t), mSurface.normal(contact.uv))) > kSteepSine;
    }

    /// Positive on the side that the surface's normal points to.
    double side(const SurfaceContact& contact) const {
        return dot(mSpline.point(contact.t) - mSurface.point(contact.uv), mSurface.normal(contact.uv));
    }

    /// Where the curve, coming from `from`, first crosses the surface, or `otherwise` if it does not. The search runs
    /// up to the first contact on the surface or beyond it: the closest approach of a pair of pieces need not be a
    /// crossing where the curve grazes them, as near a pole or a corner of the patches, nor where a pair that is flat
    /// within the tolerance holds both crossings.
    SurfaceContact firstCrossing(SurfaceContact from, std::span<const SurfaceContact> contacts,
                                 const SurfaceContact& otherwise) const {
        const double before = side(from);
        if (std::abs(before) <= mNoise) return otherwise;
        const auto bound = std::find_if(contacts.begin(), contacts.end(), [&](const SurfaceContact& contact) {
            if (contact.gap <= mNoise) return true;
            const double after = side(contact);
            return std::abs(after) > mNoise && after * before < 0;
        });
        if (bound == contacts.end()) return otherwise;
        if (bound->gap <= mNoise && before * dot(mSpline.tangent(bound->t), mSurface.normal(bound->uv)) < 0)
            return *bound;
        SurfaceContact beyond = *bound;
        for (double t = (from.t + beyond.t) / 2; from.t < t && t < beyond.t; t = (from.t + beyond.t) / 2) {
            const SurfaceContact middle = contactAt(t, from);
            (side(middle) * before > 0 ? from : beyond) = middle;
        }
        // Where the normal turns over, as it can at a pole, the side changes without a crossing.
        const SurfaceContact crossing = acrossSeam(beyond);
        return crossing.gap <= mNoise ? crossing : otherwise;
    }

    SurfaceHit hit(const SurfaceContact& contact, int kind) const {
        return {contact.t, contact.uv, mSpline.point(contact.t), kind, mIndex};
    }

    /// A curve that grazes the surface crosses it twice within the tolerance, and is met where it enters.
    Stretch measure(std::span<const SurfaceContact> contacts, Interval limits) const {
        const double least =
            std::min_element(contacts.begin(), contacts.end(), [](auto& a, auto& b) { return a.gap < b.gap; })->gap;
        SurfaceContact meeting = *std::find_if(contacts.begin(), contacts.end(),
                                               [&](auto& contact) { return contact.gap <= std::max(least, mNoise); });
        const Interval domain = mSpline.domain();
        Stretch stretch;
        stretch.crosses = meeting.gap <= mNoise;
        stretch.reachesStart = limits.lo == domain.lo && reaches(contacts.front(), domain.lo);
        stretch.reachesEnd = limits.hi == domain.hi && reaches(contacts.back(), domain.hi);
        const auto meet = [&](const SurfaceContact& at) {
            stretch.meeting = hit(at, NK_CROSSING_POINT);
            stretch.gap = at.gap;
            return stretch;
        };
        if (std::all_of(contacts.begin(), contacts.end(), [this](auto& contact) { return crossesSteeply(contact); }))
            return meet(meeting);

        // Four times the tolerance lengthens the stretch of a crossing four times and that of a tangency twice, but
        // hardly one that lies on the surface.
        const SurfaceContact from = departure(contacts.front(), limits.lo, mTolerance);
        const SurfaceContact to = departure(contacts.back(), limits.hi, mTolerance);
        const double widened =
            departure(to, limits.hi, 4 * mTolerance).t - departure(from, limits.lo, 4 * mTolerance).t;
        stretch.from = hit(from, NK_OVERLAP_START);
        stretch.to = hit(to, NK_OVERLAP_END);
        const Vec3 middle = mSpline.point((from.t + to.t) / 2);
        const double length = distance(stretch.from.point, middle) + distance(middle, stretch.to.point);
        stretch.liesOnSurface = widened < 1.25 * (to.t - from.t) && length > 10 * mTolerance;
        if (stretch.liesOnSurface) return meet(meeting);
        meeting = firstCrossing(from, contacts, meeting);
        stretch.crosses = meeting.gap <= mNoise;
        return meet(meeting);
    }

    const Surface& mSurface;
    const Spline& mSpline;
    int mIndex;
    double mTolerance;
    double mNoise;
};

bool continuesInto(const Stretch& before, const Stretch& after, std::span<const Spline> curve, double tolerance) {
    const Spline& ending = curve[before.liesOnSurface ? before.to.spline : before.meeting.spline];
    const Spline& starting = curve[after.liesOnSurface ? after.from.spline : after.meeting.spline];
    return before.reachesEnd && after.reachesStart && distance(ending.endPoint(), starting.startPoint()) <= tolerance;
}

/// Of a closed curve's two passages through its start, drops one that is only a point.
void mergeAtSeam(std::vector<Stretch>& stretches, std::span<const Spline> curve, double tolerance) {
    if (stretches.size() < 2 || !continuesInto(stretches.back(), stretches.front(), curve, tolerance)) return;
    const Stretch& first = stretches.front();
    const Stretch& last = stretches.back();
    if (!last.liesOnSurface && (first.liesOnSurface || first.gap <= last.gap + 1e-6 * tolerance))
        stretches.pop_back();
    else if (!first.liesOnSurface)
        stretches.erase(stretches.begin());
}

/// The part of `range` over which a line runs inside a box widened by `margin`; without length when there is none.
Interval clipToBox(const Vec3& origin, const Vec3& direction, Interval range, const Box& box, double margin) {
    for (int k = 0; k < 3; ++k) {
        const Interval slab{box.min[k] - margin - origin[k], box.max[k] + margin - origin[k]};
        if (direction[k] != 0) {
            const auto [enter, leave] = std::minmax({slab.lo / direction[k], slab.hi / direction[k]});
            range = {std::max(range.lo, enter), std::min(range.hi, leave)};
        } else if (!slab.contains(0)) {
            return {};
        }
    }
    return range;
}

bool isSearchable(const Surface& surface) {
    if (!surface.valid()) return false;
    for (int j = 0; j < surface.v.count(); ++j)
        for (int i = 0; i < surface.u.count(); ++i)
            if (!(surface.weight(i, j) > 0) || !isFinite(surface.cv(i, j))) return false;
    return true;
}

}  // namespace

struct SurfaceIntersector::Prepared {
    explicit Prepared(Surface value) : surface(std::move(value)), tree(surface) {}

    /// A bound on the rounding of the coordinates.
    double noise() const { return 1e-12 * (norm(tree.box().centre()) + tree.box().diagonal()); }
    double attainable(double tolerance) const { return std::max(noise(), tolerance); }

    Surface surface;
    PatchTree tree;
};

SurfaceIntersector::SurfaceIntersector(Surface surface)
    : mPrepared(isSearchable(surface) ? std::make_unique<Prepared>(std::move(surface)) : nullptr) {}

SurfaceIntersector::~SurfaceIntersector() = default;

bool SurfaceIntersector::valid() const { return mPrepared != nullptr; }

std::vector<SurfaceHit> SurfaceIntersector::intersect(std::span<const Spline> curve, double tolerance) const {
    if (!valid()) return {};
    tolerance = mPrepared->attainable(tolerance);
    const Surface& surface = mPrepared->surface;
    std::vector<Stretch> stretches;
    for (int index = 0; index < std::ssize(curve); ++index) {
        const std::vector<SurfaceContact> contacts = mPrepared->tree.contacts(surface, curve[index], tolerance);
        for (const Stretch& stretch :
             StretchFinder(surface, curve[index], index, tolerance, mPrepared->noise()).gather(contacts)) {
            if (!stretches.empty() && continuesInto(stretches.back(), stretch, curve, tolerance))
                stretches.back().extendBy(stretch);
            else
                stretches.push_back(stretch);
        }
    }
    mergeAtSeam(stretches, curve, tolerance);

    std::vector<SurfaceHit> hits;
    for (const Stretch& stretch : stretches) {
        hits.push_back(stretch.liesOnSurface ? stretch.from : stretch.meeting);
        if (stretch.liesOnSurface) hits.push_back(stretch.to);
    }
    return hits;
}

std::vector<SurfaceHit> SurfaceIntersector::intersect(const Vec3& origin, const Vec3& direction, Interval range,
                                                      double tolerance) const {
    if (!valid() || !isFinite(origin) || !isFinite(direction) || direction == Vec3{}) return {};
    // The wide margin leaves room to tell a grazing ray from one that lies on the surface.
    const Box& box = mPrepared->tree.box();
    range = clipToBox(origin, direction, range, box, 8 * mPrepared->attainable(tolerance) + 0.01 * box.diagonal());
    if (!(range.length() > 0)) return {};
    const Spline segment = line(origin + range.lo * direction, origin + range.hi * direction, range);
    return segment.valid() ? intersect({&segment, 1}, tolerance) : std::vector<SurfaceHit>{};
}

}  // namespace nk
