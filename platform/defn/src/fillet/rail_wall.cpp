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
    Vec3 foot, tangent, direction, floorNormal;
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

    std::optional<Ruling> at(double s, Limit limit = Limit::FromRight) const {
        const CurvePoint p = mRail->evaluate(s, limit);
        const Vec3 normal = mLaid ? mLaid->foot(s).normal : Vec3{};
        const Vec3 upright = mStance.draft ? mPullSign * normalized(pullAt(s)) : normal;
        const Vec3 sideways = cross(p.d1, upright), along = dot(upright, p.d1) * p.d1;
        if (!(norm(sideways) > kLeastSine)) return std::nullopt;
        const double tilt = skLinear::toRadians(mAngle.at(s));
        return Ruling{p.point, p.d1, along + std::cos(tilt) * (upright - along) + std::sin(tilt) * sideways, normal};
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

/// The section of a ball of radius 1 on the sharper side of a ruling.
struct PlaneSection {
    Ruling ruling;
    Vec3 up;         ///< In the wall, at right angles to the rail.
    Vec3 away;       ///< In the floor, from the wall to the ball.
    double turn;     ///< From the floor to the wall.
    double contact;  ///< The distance of both contacts from the rail.
    double reach;    ///< That of the wall's contact, along the ruling that it lies on.
};

std::optional<PlaneSection> planeSection(const Ruling& ruling) {
    const Vec3 up = squaredTo(ruling.direction, ruling.tangent);
    const Vec3 sideways = normalized(cross(ruling.tangent, ruling.floorNormal));
    if (!(dot(up, ruling.floorNormal) > kLeastSine)) return std::nullopt;
    const Vec3 away = dot(sideways, up) < 0 ? -sideways : sideways;
    const double turn = kPi - angleBetween(away, up), contact = std::tan(turn / 2);
    return PlaneSection{ruling, up, away, turn, contact, contact / dot(up, ruling.direction)};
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

    std::optional<PlaneSection> highest;
    for (int i = 0; i <= kSteps; ++i) {
        const auto ruling = rulings.at(1.0 * i / kSteps);
        const auto here = ruling ? planeSection(*ruling) : std::nullopt;
        if (!here) return 1;
        if (!highest || here->reach > highest->reach) highest = here;
    }
    const Ruling& ruling = highest->ruling;
    const Vec3 onFloor = ruling.foot + r * highest->contact * highest->away;
    const Vec3 onWall = ruling.foot + r * highest->contact * highest->up;
    const Vec3 normal = squaredTo(ruling.floorNormal, ruling.tangent);
    *lead = toRecord(line(onWall - r * highest->reach * ruling.direction, onFloor));
    *section = toRecord(arc(onFloor + r * normal, -r * normal, -r * highest->away, highest->turn));
    return 0;
}
