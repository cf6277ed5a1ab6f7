/*
 * Works out the cross-sections of a hem that turns up from a floor with the radius of a rolling
 * ball. A section takes the ball at u, shifts its foot along the floor if asked, turns from there
 * by the angle and joins start and end with a fillet curve. The search for a shift to the wall
 * makes such sections repeatedly until one meets it. The laws for angle and shift are read at the
 * fraction of the rail's range, not at u itself.
 */
#include "fillet/Hem.h"

#include "fillet/section_shape.h"
#include "tools/LaidRail.h"

#include <defn/ContactTrace.h>
#include <nk/objects.h>
#include <plinth/Point.h>

namespace defn {

using namespace nk;

namespace {

constexpr double kLeastTurn = 1e-3, kMostTurn = 1.5 * kPi;

Vec3 pullOf(const qb_msf_flange_turn& turn) {
    // A pull object takes precedence over the plain vector: a surface gives its normal in
    // mid-domain, an open curve the direction from its start to its end. Anything else gives a
    // zero vector.
    if (!turn.pullObject) return normalized(turn.pull);
    if (const Surface surface = flatten(surfaceOf(turn.pullObject)); surface.valid())
        return surface.normal(surface.domain().mid());
    const auto curve = Rail::of({&turn.pullObject, 1}, nullptr);
    return curve && !curve->closed() ? normalized(curve->point(1) - curve->point(0)) : Vec3{};
}

/// The parameter at which a section stops approaching the plane with this normal, or its end if it never does.
double deepestOn(const Spline& section, const Vec3& normal) {
    constexpr int kSteps = 16;
    const auto approaches = [&](double t) { return dot(section.evaluate(t, 1).d1, normal) < 0; };
    int step = 1;
    while (step < kSteps && approaches(1.0 * step / kSteps)) ++step;
    // The turning point lies in the last step scanned. If the section approaches all the way, only
    // the lower bound moves and the result is exactly 1.
    Interval bracket{(step - 1.0) / kSteps, 1.0 * step / kSteps};
    while (bracket.length() > 1e-7) (approaches(bracket.mid()) ? bracket.lo : bracket.hi) = bracket.mid();
    return bracket.hi;
}

}  // namespace

Hem::Hem(HemSetup setup, std::shared_ptr<const CentreRail> rail, const qb_msf_flange_turn& turn, Law shift)
    : mSetup(std::move(setup)),
      mRail(std::move(rail)),
      mAngle(turn.angle),
      mShift(std::move(shift)),
      mPartingLine(turn.partingLine),
      mPull(pullOf(turn)) {
    // A pull has no sign of its own here: it is made to agree with the floor's normals, summed
    // over the stations. The small margin keeps rounding from flipping one that is square to them.
    double facing = 0;
    for (const CentreRail::Station& station : mRail->stations()) facing += dot(station.ball.floor.normal, mPull);
    if (facing < -1e-9) mPull = -mPull;
}

bool Hem::isComplete() const {
    return std::all_of(mRail->stations().begin(), mRail->stations().end(),
                       [this](const CentreRail::Station& station) { return section(station.u).valid(); });
}

std::optional<double> Hem::turnAt(double u, const Vec3& normal, const Vec3& forwards) const {
    double turn = skLinear::toRadians(mAngle.at(mRail->range().fractionOf(u)));
    if (mPartingLine) {
        // After a turn t the normal is cos(t) normal - sin(t) forwards.
        const double up = dot(normal, mPull), back = -dot(forwards, mPull);
        // With a parting line the angle is measured from the pull to the turned normal. A pull
        // along the normal leaves the turn as it is; one tilted backwards by 30 degrees makes a
        // turn of 90 into 120.
        const double cosine = std::cos(turn) / std::hypot(up, back);
        // No turn reaches the angle when the pull has too small a part in the section's plane. A
        // zero pull ends here too, as the division gives infinity or NaN.
        if (!(std::abs(cosine) <= 1 + 1e-9)) return std::nullopt;
        turn = std::atan2(back, up) + std::acos(std::clamp(cosine, -1.0, 1.0));
    }
    return turn >= kLeastTurn && turn <= kMostTurn ? std::optional(turn) : std::nullopt;
}

Spline Hem::section(double u) const {
    const auto ball = mRail->ballAt(u);
    return ball ? section(u, *ball, mShift.at(mRail->range().fractionOf(u))) : Spline{};
}

Spline Hem::section(double u, const Ball& ball, double shift) const {
    const SurfaceSet& floor = shift == 0 ? mRail->corner().floor : mSetup.base;
    const Vec3 towardsWall = squaredTo(-ball.wall.normal, ball.floor.normal);
    // A shift needs a new foot, sought on the base instead of the corner's floor. Its normal may
    // point the other way, so it is matched to the floor's below.
    const SetFoot foot = shift == 0 ? ball.floor : floor.closest(ball.floor.point + shift * towardsWall);
    if (foot.member < 0) return {};
    const Vec3 normal = dot(foot.normal, ball.floor.normal) < 0 ? -foot.normal : foot.normal;
    const Vec3 forwards = squaredTo(towardsWall, normal);
    const auto turn = turnAt(u, normal, forwards);
    if (!turn) return {};

    const double cosine = std::cos(*turn), sine = std::sin(*turn);
    // The end of an arc that leaves the floor tangentially: after 90 degrees it lies one radius
    // forwards and one radius up, and heads along the normal.
    const CurvePoint end{foot.point + ball.radius * (sine * forwards + (1 - cosine) * normal),
                         cosine * forwards + sine * normal,
                         {},
                         {}};
    return filletSection(floor.normalSection(foot, forwards), end,
                         shapeOf(mSetup.style, ball.radius, mSetup.tolerance));
}

std::optional<double> Hem::shiftToWall(double u, qb_msf_shift_method method) const {
    const auto ball = mRail->ballAt(u);
    if (!ball) return std::nullopt;
    SetFoot onWall = ball->wall;
    double shift = 0;
    for (int steps = 0; steps < 40; ++steps) {
        const Spline curve = section(u, *ball, shift);
        if (!curve.valid()) break;
        const bool turnsTooLittle = dot(curve.tangent(1), onWall.normal) < -kLeastTurn;
        // The end still runs into the wall, so the section cannot become tangent to it, and this
        // method leaves it unshifted.
        if (steps == 0 && turnsTooLittle && method == qb_msf_shift_method::TangentOnly) return 0.0;
        // Either the end of the curve is brought to the wall or the point that reaches deepest
        // towards it.
        const double t = method == qb_msf_shift_method::TouchCurve ? 1 : deepestOn(curve, onWall.normal);
        onWall = mRail->corner().wall.follow(curve.point(t), onWall);
        if (onWall.member < 0) break;
        if (steps > 0 && std::abs(onWall.height) < 1e-3 * mSetup.tolerance) return shift;
        // Slides the section along its start until the height is gone: at a height of 2, with the
        // start heading straight at the wall, the quotient is -2 and the shift grows by 2. The
        // wall may curve, hence the repetition.
        shift -= onWall.height / dot(curve.tangent(0), onWall.normal);
    }
    return std::nullopt;
}

}  // namespace defn
