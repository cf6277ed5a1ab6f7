/*
 * Builds surfaces by moving profiles along the rail of a Guide and fitting the result with
 * splines. run() brings each profile into the frame at its own station, couples the sections and
 * fits one surface for each stretch of rail between corners, with u across the profile and v along
 * the rail. Sweep::point gives the exact shape that the fits approximate. getResults hands out
 * what the last run() stored, while getFrame and getProfile derive their answer from mInput anew
 * and need no run() before them.
 */
#include <nk/reshape.h>
#include <nk/tolerances.h>

#include "sweep/CoupledSections.h"
#include "sweep/Guide.h"
#include "tools/records.h"
#include "tools/sampling.h"

namespace skZRT {

using nk::Vec3;
using Creator = ProfileSurfaceCreator;

namespace {

// Moving the control vertices moves the whole curve exactly as long as the map is affine, as the
// changes of frame and the scaling here are.
template <class Map>
nk::Spline mapped(nk::Spline curve, Map map) {
    for (int i = 0; i < curve.count(); ++i) curve.setCv(i, map(curve.cv(i)));
    return curve;
}

/// A profile in the coordinates of the frame at which it stands.
struct Profile {
    Chain chain;
    // The rail parameter of the profile and the Placement width there, which scaled() divides by.
    double station, width;
};

// One unusable profile empties the whole list, which run() reports as kNoProfile. The result is
// sorted by station, with no two stations closer than 1e-6.
std::vector<Profile> profilesOf(const Creator::Input& input, const Guide& guide) {
    std::vector<Profile> profiles;
    for (const auto& given : input.profiles) {
        std::optional<Chain> chain = chainOf(valuesOf(given.first), input.tolerance);
        if (!chain || !(chain->curve.box().diagonal() > NK_tol_dist)) return {};
        if (given.second) chain->reverse();
        std::vector<Vec3> outline = chain->outline();
        // The outline stops short of the end of the curve, which matters for an open profile.
        outline.push_back(chain->curve.endPoint());
        const bool anchored = input.profilePoint && &given == &input.profiles.front();
        // The given point alone then decides the station, and only for the first profile. The
        // address comparison needs the loop to go by reference.
        if (anchored) outline = {nk::toVec(*input.profilePoint)};
        double station = guide.stationOf(outline);
        // The seam of a closed rail is both 0 and 1. With one value for it, profiles at the seam
        // are found to coincide below.
        if (guide.rail().closed() && station > 1 - 1e-9) station = 0;
        std::optional<Placement> placement =
            guide.at(station, station == 1 ? nk::Limit::FromLeft : nk::Limit::FromRight);
        if (!placement) return {};
        // The axes stay those of the rail, but the given point becomes the local origin and so
        // rides on the rail.
        if (anchored) placement->origin = outline.front();
        chain->curve = mapped(chain->curve, [&](const Vec3& point) { return placement->toLocal(point); });
        // Of two profiles at one station the later wins; keeping both would leave an interval
        // without length to blend over.
        std::erase_if(profiles, [&](const Profile& earlier) { return std::abs(earlier.station - station) < 1e-6; });
        profiles.push_back({std::move(*chain), station, placement->width});
    }
    std::sort(profiles.begin(), profiles.end(),
              [](const Profile& a, const Profile& b) { return a.station < b.station; });
    // Needs the sorted order and the local coordinates: each profile follows its neighbour, which
    // is already oriented, without the turns of the rail between them.
    for (std::size_t k = 1; k < profiles.size(); ++k)
        orientLike(profiles[k].chain, profiles[k - 1].chain, input.tolerance);
    return profiles;
}

CoupledSections sectionsOf(const std::vector<Profile>& profiles, bool native) {
    std::vector<Section> sections;
    for (const Profile& profile : profiles) sections.emplace_back(profile.chain, nk::Interval{0, 1}, native);
    return {std::move(sections), true};
}

// Halfway, accelerating gives 0.25 and decelerating 0.75; both keep 0 and 1 fixed, so the profiles
// themselves are met.
double eased(double share, int transition) {
    return transition == Creator::kSmooth         ? smoothStep(share)
           : transition == Creator::kAccelerating ? share * share
           : transition == Creator::kDecelerating ? share * (2 - share)
                                                  : share;
}

/// The places of a rail, and of its next round if it is closed, that lie well inside `range`.
std::vector<double> placesWithin(std::vector<double> places, nk::Interval range) {
    // For a range of 0.8 to 1.3, a place at 0.1 counts as 1.1. The negative margin below drops
    // places at the ends, which would cut off slivers.
    for (std::size_t i = 0, count = places.size(); i < count; ++i) places.push_back(places[i] + 1);
    std::erase_if(places, [&](double s) { return !range.contains(s, -1e-7); });
    return places;
}

/// The exact swept surface.
struct Sweep {
    const Creator::Input& input;
    const Guide& guide;
    std::vector<Profile> profiles = profilesOf(input, guide);
    // Must stay declared after `profiles`, from which it is initialised.
    CoupledSections sections = sectionsOf(profiles, input.native);

    /// A point of profile k, scaled for another place.
    Vec3 scaled(std::size_t k, const Vec3& local, const Placement& placement) const {
        // With a profile width of 10 and a width of 15 here, (2, 4, 1) becomes (3, 6, 1) if
        // `scaling` is 1, and (3, 4, 1) between two rails if it is 0.
        const double ratio = placement.width / profiles[k].width;
        const bool inX = input.scaling != 0 || input.orientation == Creator::kTwoRails;
        return {local.x * (inX ? ratio : 1), local.y * (input.scaling == 1 ? ratio : 1), local.z};
    }

    Vec3 point(double u, double s, const Placement& placement) const {
        const std::size_t count = profiles.size();
        const auto local = [&](std::size_t k) { return scaled(k, sections.point(k, u), placement); };
        const bool closed = guide.rail().closed();
        // Brings s into the round that starts at the first station: with that at 0.2, s = 0.1
        // becomes 1.1.
        if (closed) s -= std::floor(s - profiles.front().station);
        std::size_t k = 0;
        while (k + 1 < count && s >= profiles[k + 1].station) ++k;
        // Before the first profile and after the last one of an open rail, the nearest profile is
        // carried on unblended.
        if (count == 1 || s <= profiles[k].station || (k + 1 == count && !closed)) return placement.toWorld(local(k));
        const std::size_t next = (k + 1) % count;
        // From the last profile a closed rail leads back to the first, one round on. Stations 0.2
        // and 0.7 give 0.7 to 1.2 here, and s = 1.1 is 0.8 of the way.
        const nk::Interval between{profiles[k].station, profiles[next].station + (next == 0)};
        return placement.toWorld(lerp(local(k), local(next), eased(between.fractionOf(s), input.transition)));
    }

    /// Fits the part over `range`, in which the rail has no corner.
    std::optional<nk::SurfaceFit> fit(nk::Interval range, const Structure& along, const Structure& across,
                                      Deviation& deviation) const {
        // Beside the rail the speed jumps where its curvature does.
        std::vector<double> breaks = guide.rail().joints();
        // A single profile causes no change at its station, so it needs no break.
        for (const Profile& profile : profiles)
            if (profiles.size() > 1) breaks.push_back(profile.station);
        nk::SurfaceFitOptions options{layoutOf(along, {0, 1}, 5, sections.breaks()),
                                      layoutOf(across, range, 5, placesWithin(breaks, range)), input.tolerance};
        const defn::Rail& rail = guide.rail();
        options.u.periodic = sections.periodic() && options.u.maxSpans > options.u.degree;
        // A full round alone is not enough: a corner at the seam must stay sharp, so the tangents
        // have to agree too.
        options.v.periodic = rail.closed() && range.length() == 1 && options.v.maxSpans > options.v.degree &&
                             angleBetween(rail.tangent(range.lo), rail.tangent(range.hi, nk::Limit::FromLeft)) < 1e-3;
        // Samples come row by row, so one frame serves many.
        double placed = nk::kInfinity;
        std::optional<Placement> placement;
        const auto exact = [&](nk::Vec2 uv, double* value) {
            // Infinity matches no row, so the first sample always gets a frame. The end of the
            // range looks back, as a corner may lie there.
            if (std::exchange(placed, uv.y) != uv.y)
                placement = guide.at(uv.y, uv.y == range.hi ? nk::Limit::FromLeft : nk::Limit::FromRight);
            if (placement) point(uv.x, uv.y, *placement).store(value);
            return placement.has_value();
        };
        std::optional<nk::SurfaceFit> result = nk::fitSurface(3, exact, options);
        if (!result) return {};
        for (const nk::Vec2 uv : samplesOf(result->surface))
            if (double value[3]; exact(uv, value)) deviation.add(Vec3::load(value), result->surface.point(uv));
        return result;
    }
};

}  // namespace

bool Creator::fail(ErrorCode code) {
    // Drops the surfaces of earlier ranges too, so that a failure leaves no partial result.
    mResults.clear();
    mErrors = {code};
    return false;
}

bool Creator::run() {
    mResults.clear();
    mErrors.clear();
    mDeviation = {};
    const std::optional<Guide> guide = Guide::of(mInput);
    if (!guide) return fail(kNoRail);
    // The range is a share of the rail: 0.25 of a length of 400 is 100.
    if (!(guide->range().length() * guide->rail().length() > NK_tol_dist)) return fail(kEmptyRange);
    const Sweep sweep{mInput, *guide};
    if (sweep.profiles.empty()) return fail(kNoProfile);

    const std::vector<double> cutsU = mMultiple ? sweep.sections.joints() : std::vector<double>();
    // No fit may span a corner of the rail, so these cuts are made even without mMultiple.
    for (const nk::Interval range : cutAt(guide->range(), placesWithin(guide->rail().corners(), guide->range()))) {
        const std::optional<nk::SurfaceFit> fit = sweep.fit(range, mAlong, mAcross, mDeviation);
        if (!fit) return fail(kNoFrame);
        // A missed tolerance is an error only if both directions insist on it; otherwise the fit
        // is kept.
        if (fit->error > mInput.tolerance && mAlong.mustMeetTolerance() && mAcross.mustMeetTolerance())
            return fail(kToleranceMissed);
        const std::vector<double> cutsV =
            placesWithin(mMultiple ? guide->rail().joints() : std::vector<double>(), range);
        for (const nk::Surface& strip : splitAt(fit->surface, nk::Direction::V, cutsV))
            for (const nk::Surface& piece : splitAt(strip, nk::Direction::U, cutsU))
                mResults.push_back(handleOf(piece));
    }
    return true;
}

void Creator::getResults(Surfaces& surfaces, Curves& curves, bool withCurves) const {
    surfaces.clear();
    curves.clear();
    for (const SurfaceHandle& result : mResults) {
        const nk::Surface surface = valueOf(result.get());
        surfaces.push_back(handleOf(surface));
        // The curves come in pairs in the order of the surfaces, the section at the start of each
        // piece before the one at its end.
        for (const int side : {NK_SIDE_VMIN, NK_SIDE_VMAX})
            if (withCurves) curves.push_back(handleOf(nk::sideCurve(surface, side)));
    }
}

bool Creator::getFrame(const skLinear::Point& point, skLinear::AffineMatrix& frame) const {
    const std::optional<Guide> guide = Guide::of(mInput);
    // Uses the whole rail, not just the part between the limits. On failure `frame` stays
    // untouched.
    const auto placement = guide ? guide->at(guide->rail().closest(nk::toVec(point))) : std::nullopt;
    if (!placement) return false;
    frame.setFrame(toPoint(placement->origin), toVector(placement->x), toVector(placement->y), toVector(placement->z));
    return true;
}

bool Creator::getProfile(const skLinear::Point& point, Curves& curves) const {
    const std::optional<Guide> guide = Guide::of(mInput);
    if (!guide) return false;
    const double s = guide->rail().closest(nk::toVec(point));
    const std::optional<Placement> placement = guide->at(s);
    const Sweep sweep{mInput, *guide};
    if (!placement || sweep.profiles.empty()) return false;
    if (sweep.profiles.size() == 1) {
        // One profile needs no blending, so its control vertices can be mapped directly; several
        // have to be sampled and fitted within the tolerance.
        curves = {handleOf(mapped(sweep.profiles.front().chain.curve, [&](const Vec3& local) {
            return placement->toWorld(sweep.scaled(0, local, *placement));
        }))};
        return true;
    }
    const auto fit = nk::fitCurve([&](double u) { return sweep.point(u, s, *placement); },
                                  {layoutOf({}, {0, 1}, 5, sweep.sections.breaks()), mInput.tolerance});
    if (fit) curves = {handleOf(fit->spline)};
    return fit.has_value();
}

}  // namespace skZRT
