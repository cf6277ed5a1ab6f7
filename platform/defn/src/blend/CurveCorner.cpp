/*
 * Finds the circle of a given radius that touches two curves at the corner facing their start
 * parameters. `touch` samples both curves, shifts the samples sideways by the radius and takes the
 * crossings of the shifted polylines as seeds. `contactsFrom` refines a seed with Newton's method
 * in `solve` and orients the contacts the way the fillet runs; `keepsStarts` and `facesStarts`
 * then decide which circles suit the starts. `apex` uses the same solver with radius 0, where the
 * offsets are the curves themselves. After construction the object does not change.
 */
#include "blend/CurveCorner.h"

#include <defn/hermite.h>

namespace defn {

using namespace nk;

namespace {

/// The normal of a large triangle of control points; zero when they lie on one line.
Vec3 planeOf(const std::array<Spline, 2>& curves) {
    const auto farthest = [&](const auto& remoteness) {
        Vec3 best = curves[0].cv(0);
        for (const Spline& curve : curves)
            for (int i = 0; i < curve.count(); ++i)
                if (remoteness(curve.cv(i)) > remoteness(best)) best = curve.cv(i);
        return best;
    };
    // `a` and `b` lie far apart, and `c` is the point farthest from the line through them, so the
    // cross product stays well away from zero unless the points are nearly in line.
    const Vec3 a = farthest([&](const Vec3& p) { return distance(p, curves[0].cv(0)); });
    const Vec3 b = farthest([&](const Vec3& p) { return distance(p, a); });
    const Vec3 c = farthest([&](const Vec3& p) { return norm(cross(b - a, p - a)); });
    return normalized(cross(b - a, c - a));
}

/// The x and y for which x `a` - y `b` is `gap`, seen along `normal`; not finite for parallel directions.
Vec2 meetingOf(const Vec3& a, const Vec3& b, const Vec3& gap, const Vec3& normal) {
    const double area = dot(cross(a, b), normal);
    // The negated comparison also catches zero vectors and NaN, which would pass a plain `<=`
    // test.
    if (!(std::abs(area) > 1e-10 * norm(a) * norm(b))) return {kInfinity, kInfinity};
    // Crossing the equation with `b` leaves x, and with `a` leaves y. For a = (1, 0), b = (0, 1)
    // and gap = (2, -3) this gives x = 2 and y = 3.
    return Vec2{dot(cross(gap, b), normal), dot(cross(gap, a), normal)} / area;
}

struct SegmentCrossing {
    std::size_t first, second;
    Vec2 fractions;
};

/// Where the segments of two polylines in one plane cross, or nearly so.
std::vector<SegmentCrossing> crossingsOf(const std::vector<Vec3>& a, const std::vector<Vec3>& b, const Vec3& normal) {
    // Segments reach a quarter beyond their ends, so that a crossing near a vertex is not lost
    // between two chords. The same crossing may therefore turn up twice.
    constexpr Interval kSegment{-0.25, 1.25};
    std::vector<double> lengths{0};
    for (std::size_t j = 0; j + 1 < b.size(); ++j) lengths.push_back(lengths.back() + distance(b[j], b[j + 1]));
    std::vector<SegmentCrossing> crossings;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const Vec3 segment = a[i + 1] - a[i];
        for (std::size_t j = 0; j + 1 < b.size(); ++j) {
            const Vec2 at = meetingOf(segment, b[j + 1] - b[j], b[j] - a[i], normal);
            if (kSegment.contains(at.x) && kSegment.contains(at.y)) crossings.push_back({i, j, at});
            // The second polyline needs at least its distance to come near this segment.
            const double clear = lengths[j] + distance(a[i], b[j]) - kSegment.hi * norm(segment);
            const std::size_t reached = std::lower_bound(lengths.begin() + j, lengths.end(), clear) - lengths.begin();
            // The loop's own increment follows, so the search resumes two segments before the
            // vertex reached: from j = 0 with `reached` 10 it goes on at 8. When the whole rest is
            // too far away, the last segment is still tried.
            if (reached > j + 3) j = reached - 3;
        }
    }
    return crossings;
}

Vec3 chordOf(const CircleContacts& contacts) { return contacts.ends[1].point - contacts.ends[0].point; }

}  // namespace

// The members are initialised in the order of their declaration, so `planeOf` already reads the
// curves that were moved in.
CurveCorner::CurveCorner(std::array<Spline, 2> curves, Pair starts, const Vec3& normal)
    : mCurves(std::move(curves)),
      mStarts(starts),
      mNormal(normal == Vec3{} ? planeOf(mCurves) : normalized(normal)),
      mPlaneGiven(normal != Vec3{}) {
    for (const int k : {0, 1}) {
        mBox.add(mCurves[k].box());
        mStarts[k] = mCurves[k].domain().clamp(mStarts[k]);
    }
}

std::optional<CircleContacts> CurveCorner::touch(double radius) const {
    const auto nearestToStarts = [&](const std::vector<CircleContacts>& all, auto accept) {
        std::optional<CircleContacts> best;
        double least = kInfinity;
        for (const CircleContacts& contacts : all) {
            const double way = distance(contacts.ends[0].point, mCurves[0].point(mStarts[0])) +
                               distance(contacts.ends[1].point, mCurves[1].point(mStarts[1]));
            // Strictly less, so of two equally near circles the first found stays.
            if (!(this->*accept)(contacts) || !(way < least)) continue;
            least = way;
            best = contacts;
        }
        return best;
    };
    // The extension grows in steps, in multiples of a curve's range, and the first reach with an
    // acceptable circle ends the search. At each reach a circle that leaves both starts on the
    // kept parts goes before one that merely faces them.
    for (const double reach : {0.0, 0.25, 1.0, 8.0}) {
        const std::vector<CircleContacts> all = candidates(radius, reach);
        if (const auto best = nearestToStarts(all, &CurveCorner::keepsStarts)) return best;
        if (const auto best = nearestToStarts(all, &CurveCorner::facesStarts)) return best;
    }
    return std::nullopt;
}

std::optional<Vec3> CurveCorner::apex(const CircleContacts& contacts) const {
    const CurvePoint &from = contacts.ends[0], &to = contacts.ends[1];
    // Parallel tangents, as at a half turn, have no meeting point and so give no apex.
    const Vec2 way = meetingOf(from.d1, to.d1, chordOf(contacts), contacts.normal);
    if (!std::isfinite(way.x)) return std::nullopt;
    // In space the two tangents may pass each other, so the middle between their nearest points as
    // seen along the normal is taken.
    const Vec3 ofTangents = lerp(from.point + way.x * from.d1, to.point + way.y * to.d1, 0.5);
    const std::optional<Pair> t = solve({{1, 1}, 0}, contacts.t, contacts.normal);
    // The curves' own meeting counts only if it lies ahead of the first contact. With the contact
    // at 0.8 and sense 1, a meeting at 1.0 is taken, while one at 0.5 falls back to the tangents.
    if (!t || (t->front() - contacts.t[0]) * contacts.sense[0] < 0) return ofTangents;
    return lerp(mCurves[0].point(t->front()), mCurves[1].point(t->back()), 0.5);
}

/// Along one curve and, by `reach` times its range, along its extensions as long as those stay near the corner.
std::vector<CurveCorner::Sample> CurveCorner::samples(int which, double reach) const {
    constexpr int kExtensionSteps = 48;
    const Spline& curve = mCurves[which];
    const auto sampleAt = [&](double t) {
        return Sample{t, curve.point(t), normalized(cross(mNormal, curve.tangent(t)))};
    };
    std::vector<Sample> all;
    const auto extend = [&](double end, double direction) {
        for (int i = 1; i <= kExtensionSteps && reach > 0 && curve.form == NK_OPEN; ++i) {
            // With reach 1 an extension advances by 1/48 of the range at a time. It ends early
            // once a sample leaves the curves' box widened by its diagonal.
            all.push_back(sampleAt(curve.domain().at(end + direction * reach * i / kExtensionSteps)));
            if (!mBox.contains(all.back().point, mBox.diagonal())) return all.pop_back();
        }
    };
    extend(0, -1);
    // The lower extension was gathered outwards from the curve's start; reversed, it makes the
    // parameters grow through the whole list, as `isSampled` needs.
    std::reverse(all.begin(), all.end());
    const std::vector<int> spans = curve.basis.nonEmptySpans();
    // About 64 samples a curve, but at least four a span: 5 spans get 12 steps each, and 20 spans
    // get 4. The end of a span is left to the next one, and the end of the domain is added after
    // the loop.
    const int steps = std::max(4, 64 / static_cast<int>(spans.size()));
    for (const int span : spans)
        for (int i = 0; i < steps; ++i) all.push_back(sampleAt(curve.basis.range(span).at(1.0 * i / steps)));
    all.push_back(sampleAt(curve.domain().hi));
    extend(1, 1);
    return all;
}

/// The centres are where the curves' offsets cross.
std::vector<CircleContacts> CurveCorner::candidates(double radius, double reach) const {
    const std::vector<Sample> along[] = {samples(0, reach), samples(1, reach)};
    const auto offset = [&](int k, double distance) {
        std::vector<Vec3> points;
        for (const Sample& sample : along[k]) {
            const Vec3 centre = sample.point + distance * sample.left;
            // Taking out the part along the normal brings both polylines into one plane, even for
            // curves in space.
            points.push_back(centre - dot(centre, mNormal) * mNormal);
        }
        return points;
    };
    const auto parameter = [&](int k, std::size_t i, double at) {
        return std::lerp(along[k][i].t, along[k][i + 1].t, at);
    };
    // Newton's method may wander off the sampled stretch. Such a contact would need more extension
    // than the present reach allows.
    const auto isSampled = [&](int k, double t) {
        const Interval range{along[k].front().t, along[k].back().t};
        return range.contains(t, 1e-9 * range.length());
    };
    std::vector<CircleContacts> found;
    // The centre may lie left or right of either curve, which makes four pairs of offsets to
    // cross.
    for (const Pair side : {Pair{1, 1}, Pair{1, -1}, Pair{-1, 1}, Pair{-1, -1}}) {
        for (const auto& [i, j, at] : crossingsOf(offset(0, side[0] * radius), offset(1, side[1] * radius), mNormal)) {
            const auto contacts = contactsFrom({side, radius}, {parameter(0, i, at.x), parameter(1, j, at.y)});
            if (contacts && isSampled(0, contacts->t[0]) && isSampled(1, contacts->t[1])) found.push_back(*contacts);
        }
    }
    return found;
}

/// Newton's method for the parameters at which the offsets cross. It refuses a circle too large for a curve's bend.
std::optional<CurveCorner::Pair> CurveCorner::solve(const Circle& circle, Pair t, const Vec3& normal) const {
    // The second term allows for rounding when the curves lie far from the origin or the radius is
    // large.
    const double precision = 1e-12 * mBox.diagonal() + 1e-14 * (norm(mBox.centre()) + circle.radius);
    for (int iteration = 0; iteration < 30; ++iteration) {
        Vec3 centre[2], velocity[2];
        for (const int k : {0, 1}) {
            const CurvePoint p = mCurves[k].evaluate(t[k], 2);
            const Vec3 left = cross(normal, p.d1);
            const double offset = circle.side[k] * circle.radius / norm(left);
            // The speed of the offset relative to the curve's own. Where a curve bends to the left
            // with radius 5, a circle of radius 3 on that side gives 1 - 3/5 = 0.4, and one of
            // radius 6 gives -0.2 and is refused.
            const double stretch = 1 - offset * dot(p.d2, left) / squaredNorm(left);
            if (!(stretch > 0)) return std::nullopt;
            centre[k] = p.point + offset * left;
            velocity[k] = stretch * p.d1;
        }
        const Vec3 gap = centre[1] - centre[0];
        // Only the gap across the normal counts, as curves in space may still differ in height.
        if (norm(cross(gap, normal)) <= precision) return t;
        const Vec2 step = meetingOf(velocity[0], velocity[1], gap, normal);
        if (!std::isfinite(step.x + step.y)) break;
        t = {t[0] + step.x, t[1] + step.y};
    }
    return std::nullopt;
}

std::optional<CircleContacts> CurveCorner::contactsFrom(const Circle& circle, Pair seed) const {
    CircleContacts contacts{seed, {}, {}, mNormal};
    // Curves in space have no common plane, so the circle settles into that of its own contacts.
    for (int round = 0; round < 8; ++round) {
        const std::optional<Pair> t = solve(circle, contacts.t, contacts.normal);
        if (!t) return std::nullopt;
        contacts.t = *t;
        for (const int k : {0, 1}) contacts.ends[k] = byArcLength(mCurves[k].evaluate(contacts.t[k], 3));
        const Vec3 chord = chordOf(contacts);
        // Contacts that nearly coincide leave no chord to take a direction or a plane from.
        if (!(norm(chord) > 1e-9 * circle.radius)) return std::nullopt;
        // The fillet takes the shorter way round the circle, and both curves have the centre on one side of it.
        contacts.sense[0] = dot(contacts.ends[0].d1, chord) < 0 ? -1 : 1;
        // Equal sides mean equal senses. With sense 1 on the first curve and sides 1 and -1, the
        // second curve is run backwards, so that the centre stays on the left.
        contacts.sense[1] = contacts.sense[0] * circle.side[0] * circle.side[1];
        for (const int k : {0, 1})
            if (contacts.sense[k] < 0) contacts.ends[k] = backwards(contacts.ends[k]);
        Vec3 own = normalized(cross(contacts.ends[0].d1 - contacts.ends[1].d1, chord));
        // A flipped normal would swap left and right, and `circle.side` would then mean the other
        // side in the next round.
        if (dot(own, contacts.normal) < 0) own = -own;
        if (mPlaneGiven || own == Vec3{} || distance(own, contacts.normal) < 1e-10) break;
        contacts.normal = own;
    }
    return contacts;
}

/// The first start lies before the fillet and the second behind it.
bool CurveCorner::keepsStarts(const CircleContacts& contacts) const {
    const auto isAhead = [&](int k, double direction) {
        const double way = (mStarts[k] - contacts.t[k]) * contacts.sense[k] * direction;
        if (mCurves[k].form == NK_OPEN) return way >= 0;
        const double period = mCurves[k].domain().length();
        // On a closed curve the start has to lie within half a period ahead. With period 1,
        // contact 0.1, start 0.9, sense 1 and direction -1, the way is -0.8, which wraps to 0.2
        // and passes.
        return Interval{0, period}.wrap(way) <= period / 2;
    };
    return isAhead(0, -1) && isAhead(1, 1);
}

/// A start may also lie on the stretch that the fillet replaces, as long as something of its curve is left.
bool CurveCorner::facesStarts(const CircleContacts& contacts) const {
    const std::optional<Vec3> corner = apex(contacts);
    const auto isAhead = [&](int k, double direction) {
        const Interval domain = mCurves[k].domain();
        const double way = contacts.sense[k] * direction;
        // Refuses a contact beyond the end of the part to keep: on [0, 1], a contact at 1.1 that
        // keeps the higher parameters would leave nothing.
        if ((domain.at(way > 0) - contacts.t[k]) * way < -1e-9 * domain.length()) return false;
        // Failing the order of parameters, the start has to lie on the same side of the corner as
        // the contact.
        return (mStarts[k] - contacts.t[k]) * way >= 0 ||
               dot(mCurves[k].point(mStarts[k]) - *corner, contacts.ends[k].point - *corner) >= -1e-9 * mBox.diagonal();
    };
    // The corner is tested first because `isAhead` dereferences it.
    return corner && isAhead(0, -1) && isAhead(1, 1);
}

}  // namespace defn
