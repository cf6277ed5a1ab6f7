#include <defn/rail_wall.h>

#include "fillet/Law.h"
#include "fillet/header.h"
#include "fit/Chain.h"
#include "tools/LaidRail.h"

#include <nk/fitter.h>
#include <nk/objects.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <plinth/Point.h>

namespace defn {

using namespace nk;

namespace {

/// The sine below which a ruling runs along the rail, or a wall along its floor.
constexpr double kLeastSine = 1e-3;
constexpr double kCornerAngle = 1e-3;

struct Ruling {
    Vec3 foot, tangent, direction;
    SetFoot floor;  ///< Under the foot.
};

/// The lines of a wall, without their length.
class Rulings {
public:
    Rulings(const qb_msf_wall_stance& stance, Interval range)
        : mStance(stance),
          mRail(railOf(stance.rail)),
          mBase(sheetOf(stance.base)),
          mAngle(stance.angle),
          mPull(flatten(stance.pullFunction)) {
        if (!mRail || !mBase) return;
        mLaid.emplace(*mRail, *mBase, range);
        if (dot(mLaid->meanNormal(), pullAt(0.5)) < 0) mPullSign = -1;
    }
    Rulings(const Rulings&) = delete;
    Rulings& operator=(const Rulings&) = delete;

    bool valid() const { return mRail && (mBase || (mStance.draft && mStance.base.objects.empty())); }
    const Rail& rail() const { return *mRail; }
    /// Null for a draft wall without a base.
    const SurfaceSet* base() const { return mBase ? &*mBase : nullptr; }

    std::optional<Ruling> at(double s, Limit limit = Limit::FromRight) const {
        const CurvePoint p = mRail->evaluate(s, limit);
        const SetFoot floor = mLaid ? mLaid->foot(s) : SetFoot{};
        const Vec3 upright = mStance.draft ? mPullSign * normalized(pullAt(s)) : floor.normal;
        const Vec3 sideways = cross(p.d1, upright), along = dot(upright, p.d1) * p.d1;
        if (!(norm(sideways) > kLeastSine)) return std::nullopt;
        const double tilt = skLinear::toRadians(mAngle.at(s));
        return Ruling{p.point, p.d1, along + std::cos(tilt) * (upright - along) + std::sin(tilt) * sideways, floor};
    }

private:
    Vec3 pullAt(double s) const { return mPull.coefs.empty() ? mStance.pull : mPull.point(std::clamp(s, 0.0, 1.0)); }

    const qb_msf_wall_stance& mStance;
    std::optional<Rail> mRail;
    std::optional<SurfaceSet> mBase;
    std::optional<LaidRail> mLaid;
    Law mAngle;
    Spline mPull;
    double mPullSign = 1;
};

/// Between a wall's u and the fraction of its rail's length. Beyond the rail's ends the two are the same.
class WallPace {
public:
    explicit WallPace(const qb_msf_wall& wall) {
        if (!wall.pace) return;
        const Chain chain(tracesOf(wall.stance.rail));
        mLength.emplace(chain, Interval{0, 1}, FitPace{FitMethod::Chordal});
        mOwn.emplace(chain, Interval{0, 1}, *wall.pace);
    }

    double railAt(double u) const { return convert(u, mOwn, mLength); }
    double at(double s) const { return convert(s, mLength, mOwn); }

private:
    using Measure = std::optional<ChainMeasure>;

    static double convert(double x, const Measure& from, const Measure& to) {
        return from && from->valid() && to->valid() && x > 0 && x < 1 ? to->at(from->chainParameterAt(x)) : x;
    }

    static std::vector<ContactTrace> tracesOf(const qb_msf_objects& rail) {
        std::vector<ContactTrace> traces;
        for (std::size_t i = 0; i < rail.objects.size(); ++i) {
            const nk_ob* object = rail.objects[i];
            const Spline whole = object->id == NK_ID_CURVE ? joined(flatten(static_cast<const nk_curve*>(object)))
                                                           : flatten(static_cast<const nk_spline*>(object));
            const Owned<nk_spline> record(toRecord(rail.flags[i] ? reversed(whole) : whole));
            if (auto trace = ContactTrace::of(qb_msf_contact{.kind = qb_msf_contact::kCurve, .curve = record.get()}))
                traces.push_back(std::move(*trace));
        }
        return traces;
    }

    Measure mLength, mOwn;
};

/// A fit that has crowded its knots round a kink or a small jump, as between two faces, and ripples there.
bool ripples(const Spline& spline, double leastSpan) {
    const std::vector<double> knots = spline.basis.breakpoints();
    const auto crowded = [&](double a, double b) { return b - a < leastSpan; };
    return std::adjacent_find(knots.begin(), knots.end(), crowded) != knots.end();
}

/// The surface between the two edges that a spline of six coordinates holds.
Surface betweenEdges(const Spline& edges) {
    Surface surface(edges.basis, Basis::bezier(1), 3);
    surface.formU = edges.form;
    for (int i = 0; i < edges.count(); ++i)
        for (const int j : {0, 1}) surface.setCv(i, j, Vec3::load(edges.coef(i) + 3 * j));
    return surface;
}

Surface wallOver(Interval stretch, const Rulings& rulings, const WallPace& pace, const Law& height, double tolerance) {
    const Interval domain{pace.at(stretch.lo), pace.at(stretch.hi)};
    const auto edges = [&](double u, double* values) {
        const double s = u == domain.lo ? stretch.lo : u == domain.hi ? stretch.hi : stretch.clamp(pace.railAt(u));
        const auto ruling = rulings.at(s, s == stretch.hi ? Limit::FromLeft : Limit::FromRight);
        if (!ruling) return false;
        ruling->foot.store(values);
        (ruling->foot + height.at(s) * ruling->direction).store(values + 3);
        return true;
    };
    const Rail& rail = rulings.rail();
    double first[6], last[6];
    const bool closes = rail.closed() && stretch == Interval{0, 1} && edges(0, first) && edges(1, last) &&
                        distance(Vec3::load(first + 3), Vec3::load(last + 3)) < tolerance / 16 &&
                        angleBetween(rail.tangent(0), rail.tangent(1, Limit::FromLeft)) < kCornerAngle;
    const FitLayout layout{.domain = domain, .degree = 5, .spans = closes ? 8 : 4, .periodic = closes};

    // A fillet is to roll along the wall, so it is made closer than asked for where the inputs are smooth enough.
    const double leastSpan =
        std::clamp(std::abs(height.bounds().hi) / 4 / rail.length(), 2e-4, domain.length() / 16 + 2e-4);
    for (const double share : {1.0 / 16, 1.0 / 4, 1.0}) {
        const auto fit = fitCurve(6, edges, {layout, share * tolerance});
        if (fit && fit->error <= tolerance && (share == 1 || !ripples(fit->spline, leastSpan)))
            return betweenEdges(fit->spline);
    }
    return {};
}

/// The ends of `range` and the rail's corners between them.
std::vector<double> cutsOf(const Rail& rail, Interval range) {
    std::vector<double> cuts = rail.corners(kCornerAngle);
    std::erase_if(cuts, [&](double s) { return !range.contains(s, -1e-9); });
    cuts.insert(cuts.begin(), range.lo);
    cuts.push_back(range.hi);
    return cuts;
}

/// The plane at right angles to the rail through the foot of a ruling, where the wall meets the floor's tangent plane.
struct PlaneSection {
    Ruling ruling;
    Vec3 up;         ///< In the wall, at right angles to the rail.
    Vec3 away;       ///< In the floor's tangent plane, from the wall towards the sharper side.
    double contact;  ///< How far a ball of radius 1 on that side touches both planes from the rail.
};

std::optional<PlaneSection> planeSection(const Ruling& ruling) {
    const Vec3 up = squaredTo(ruling.direction, ruling.tangent);
    const Vec3 sideways = normalized(cross(ruling.tangent, ruling.floor.normal));
    if (!(dot(up, ruling.floor.normal) > kLeastSine)) return std::nullopt;
    const Vec3 away = dot(sideways, up) < 0 ? -sideways : sideways;
    return PlaneSection{ruling, up, away, std::tan((kPi - angleBetween(away, up)) / 2)};
}

/// A ball that touches the floor and the line of a ruling, with its centre in the rail's normal plane.
struct WallBall {
    Ruling ruling;
    Vec3 centre, onFloor, onWall;
    double reach;  ///< Of the wall's contact, along the ruling.
};

/// The lowest ball of radius `r` against the ruling on one side of it (`side` 1 towards `away`, -1 the other way)
/// that clears the floor itself, not only its tangent plane: a concave floor lifts it up the wall, a convex one lets
/// it down. Nothing when no such ball is found within four times the height that the tangent planes give.
std::optional<WallBall> ballAgainst(const SurfaceSet& floor, const PlaneSection& plane, double side, double r) {
    constexpr int kStepsPerRadius = 64, kMostPolishes = 60;
    const Ruling& ruling = plane.ruling;
    const Vec3 off = squaredTo(side * plane.away, plane.up);
    const Vec3 start = ruling.foot + r * off;
    SetFoot foot = ruling.floor;
    // How far the ball whose wall contact lies this high stands clear of the floor; no value off the floor.
    const auto clearance = [&](double h) -> std::optional<double> {
        foot = floor.follow(start + h * plane.up, foot);

        if (foot.member < 0) return std::nullopt;
        return foot.height - r;
    };

    // Newton steps, which fall short of the first root where the floor is concave and so cannot pass over the span
    // in which the ball clears it; they are kept short enough to follow a floor that bends within a radius.
    const double highest = 4 * r * std::max(1.0, side > 0 ? plane.contact : 1 / plane.contact);
    const auto atFoot = clearance(0);
    if (!atFoot || !(*atFoot < 0)) return std::nullopt;
    double lo = 0, below = *atFoot, hi = 0, above = 0;
    for (;;) {
        const double slope = dot(plane.up, foot.normal);
        hi = lo + std::clamp(slope > 0 ? -below / slope : kInfinity, r / kStepsPerRadius, r / 2);
        if (hi > highest) return std::nullopt;
        const auto g = clearance(hi);
        if (!g) return std::nullopt;
        if (*g >= 0) {
            above = *g;
            break;
        }
        lo = hi, below = *g;
    }

    // False position; an end that stays put twice running has its value halved (the Illinois rule).
    double h = hi;
    int kept = 0;
    for (int i = 0; i < kMostPolishes && hi - lo > 1e-12 * r; ++i) {
        h = (lo * above - hi * below) / (above - below);
        const auto g = clearance(h);
        if (!g) return std::nullopt;
        if (std::abs(*g) <= 1e-12 * r) break;
        if (*g < 0) {
            lo = h, below = *g;
            if (kept == -1) above /= 2;
            kept = -1;
        } else {
            hi = h, above = *g;
            if (kept == 1) below /= 2;
            kept = 1;
        }
    }
    clearance(h);
    const Vec3 centre = start + h * plane.up;
    return WallBall{ruling, centre, foot.point, ruling.foot + h * plane.up, h / dot(plane.up, ruling.direction)};
}

}  // namespace
}  // namespace defn

using namespace defn;

int qb_msf_railWall(const qb_msf_wall& wall, qb_msf_header** header) {
    qb_msf_header& state = startAfresh(header);
    if (!(wall.range.length() > 0) || !std::isfinite(wall.range.length())) return -1;
    const Rulings rulings(wall.stance, wall.range);
    const Law height(wall.height);
    if (!rulings.valid() || height.bounds() == Interval{0, 0}) return -1;

    const WallPace pace(wall);
    const std::vector<double> cuts = cutsOf(rulings.rail(), wall.range);
    std::vector<skNK::NKSharedHandle<nk_ob>> surfaces;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        surfaces.emplace_back(toRecord(wallOver({cuts[i], cuts[i + 1]}, rulings, pace, height, wall.tolerance)));
        if (!surfaces.back()) return -2;
    }
    state.results = std::move(surfaces);
    return 0;
}

int qb_msf_railWall_rail_flow(const qb_msf_objects& base, const qb_msf_objects& rail, bool mirrored) {
    const auto sheet = sheetOf(base);
    const auto path = railOf(rail);
    return sheet && path && LaidRail(*path, *sheet).side() == (mirrored ? -1 : 1);
}

int qb_msf_fast_rWall_fil_xse(const qb_msf_wall_stance& stance, const qb_msf_value& radius, nk_spline** lead,
                              nk_spline** section) {
    constexpr int kSteps = 32;
    *lead = *section = nullptr;
    const Rulings rulings(stance, {0, 1});
    const double r = Law(radius).bounds().hi;
    if (!rulings.valid() || !(r > 0)) return 1;

    std::optional<WallBall> highest;
    for (int i = 0; i <= kSteps; ++i) {
        const auto ruling = rulings.at(1.0 * i / kSteps);
        const auto plane = ruling ? planeSection(*ruling) : std::nullopt;
        if (!plane) return 1;
        for (const double side : {1.0, -1.0}) {
            const auto ball = ballAgainst(*rulings.base(), *plane, side, r);
            if (ball && (!highest || ball->reach > highest->reach)) highest = ball;
        }
    }
    if (!highest) return 1;
    const Vec3 fromFloor = highest->onFloor - highest->centre, toWall = highest->onWall - highest->centre;
    const Vec3 onward = r * squaredTo(toWall, normalized(fromFloor));
    *lead = toRecord(line(highest->onWall - highest->reach * highest->ruling.direction, highest->onFloor));
    *section = toRecord(arc(highest->centre, fromFloor, onward, angleBetween(fromFloor, toWall)));
    return 0;
}
