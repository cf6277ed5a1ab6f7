/*
 * Projects a rail onto a set of surfaces and finds points beside it, measured along the surface.
 * The constructor stores feet at even stations, and `foot` starts from the nearest of them, which
 * keeps its search local. `beside` walks sideways from such a foot, and `side` uses it to probe
 * where the sheet ends.
 */
#include "tools/LaidRail.h"

namespace defn {

using namespace nk;

namespace {

constexpr int kStations = 256;
constexpr int kWalkSteps = 3;

}  // namespace

LaidRail::LaidRail(const Rail& rail, const SurfaceSet& sheet, Interval range)
    : mRail(rail), mSheet(sheet), mRange(range), mFeet(kStations + 1) {
    // From the middle outwards, since the ends may hang over the sheet's rim.
    const auto lay = [&](int i, const SetFoot& from) {
        mFeet[i] = sheet.follow(rail.point(range.at(1.0 * i / kStations)), from);
    };
    lay(kStations / 2, {});
    for (int i = kStations / 2 + 1; i <= kStations; ++i) lay(i, mFeet[i - 1]);
    for (int i = kStations / 2 - 1; i >= 0; --i) lay(i, mFeet[i + 1]);
}

SetFoot LaidRail::foot(double s) const {
    // Parameters outside the range start from the foot at its nearer end.
    const long station = std::lround(std::clamp(mRange.fractionOf(s), 0.0, 1.0) * kStations);
    return mSheet.follow(mRail.point(s), mFeet[station]);
}

SetFoot LaidRail::beside(double s, double length) const {
    SetFoot here = foot(s);
    if (length == 0) return here;
    // The normal crossed with the tangent points left of the rail, so a negative length walks
    // right.
    Vec3 heading = (length < 0 ? -1 : 1) * normalized(cross(here.normal, mRail.tangent(s)));
    double left = std::abs(length);
    for (int steps = kWalkSteps; steps > 0; --steps) {
        // The last, short step makes up for what the others lose by being projected.
        const double stride = steps == 1 ? left : 0.98 * left / (steps - 1);
        const SetFoot next = mSheet.follow(here.point + stride * heading, here);
        const double bend = angleBetween(here.normal, next.normal);
        // The straight distance is stretched to the arc of a circle that turns by `bend`, to
        // second order.
        left -= distance(here.point, next.point) * (1 + bend * bend / 24);
        heading = squaredTo(heading, next.normal);
        here = next;
    }
    return here;
}

int LaidRail::side() const {
    constexpr int kProbes = 9;
    const double reach = 0.02 * std::min(mRail.length(), mSheet.box().diagonal());
    const auto overhang = [&](double s, double length) {
        const SetFoot probe = beside(s, length);
        // Measures how far a probe lands off the sheet; one inside counts 0.
        return probe.inside ? 0 : distance(probe.point, mSheet.nearestPoint(probe.point));
    };
    double balance = 0;
    for (int i = 0; i < kProbes; ++i) {
        const double s = (i + 0.5) / kProbes;
        balance += overhang(s, -reach) - overhang(s, reach);
    }
    // Overhang on the right means the sheet lies to the left, which gives 1. A balance under half
    // a reach over the nine probes counts as undecided.
    return std::abs(balance) < 0.5 * reach ? 0 : balance > 0 ? 1 : -1;
}

Vec3 LaidRail::meanNormal() const {
    // The plain sum is returned, so its direction holds the mean and its length grows with the
    // number of stations.
    Vec3 sum;
    for (const SetFoot& foot : mFeet) sum += foot.normal;
    return sum;
}

}  // namespace defn
