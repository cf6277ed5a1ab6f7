/*
 * Makes the strips and thread tubes of a seam along a rail laid on one or two sheets. The public
 * functions differ in the pattern they pass to `sew`, which checks the input, lays the rail and
 * decides which hand each side is on. `sewSides` then has `Sewing` build the strip and the
 * stitches of a side, and hands the results over once all have succeeded. The outer edge of each
 * strip is kept in the header, from which the trim curves are built in a later call.
 */
#include <defn/auto_stitch.h>

#include "fillet/header.h"
#include "seam/SeamProfile.h"
#include "seam/Thread.h"
#include "tools/LaidRail.h"

#include <nk/build.h>
#include <nk/faces.h>
#include <nk/fitter.h>
#include <nk/flatten.h>
#include <nk/objects.h>
#include <nk/reshape.h>
#include <nk/ring.h>
#include <plinth/Point.h>

namespace defn {

using namespace nk;

namespace {

constexpr int kSuccess = 1, kBadRail = -1, kBadSides = -2, kBadSizes = -3;
constexpr double kMostStitches = 1e5;
/// The share of the row distance by which a baseball stitch reaches past the rail.
constexpr double kCrossing = 0.25;

enum class Pattern { French, Baseball, Deck };

/// One side of a seam.
struct Side {
    // A reference, so the laid rail must outlive the side.
    const LaidRail& laid;
    /// 1 on the rail's left, -1 on its right.
    double hand;
    /// None when the stitches lie on the surface itself.
    std::optional<SeamProfile> profile;

    // Distances are positive away from the rail on either side; `hand` turns them into the signed
    // length that `beside` expects, positive to the left.
    SetFoot foot(double s, double distance) const { return laid.beside(s, hand * distance); }

    /// Where a thread goes in, `depth` under the strip.
    SetFoot hole(double s, double distance, double depth) const {
        // Without a profile the hole is measured from the surface itself, so the point lies
        // `depth` below it along the normal.
        SetFoot place = foot(s, distance);
        place.point += ((profile ? profile->heightAt(distance) : 0) - depth) * place.normal;
        return place;
    }
};

/// The centres of a stitch's ends: x along the rail from the stitch's middle, y away from the rail.
struct StitchEnds {
    Vec2 from, to;
};

// Holds the seam and rail by reference, so it must not outlive them. Distances along the rail are
// lengths, while `mRange` is in fractions of the rail's length.
class Sewing {
public:
    Sewing(const qb_stitch_seam& seam, Pattern pattern, const Rail& rail, Interval range)
        : mSeam(seam), mPattern(pattern), mRail(rail), mRange(range) {}

    /// The curve this far from the rail does not run backwards, as it would round too tight a bend.
    bool fits(const Side& side, double distance) const {
        constexpr int kSteps = 512;
        Vec3 last = side.foot(mRange.lo, distance).point;
        for (int i = 1; i <= kSteps; ++i) {
            const Vec3 next = side.foot(mRange.at(1.0 * i / kSteps), distance).point;
            // The step is compared with the rail's direction at its middle. The test is negated so
            // that a NaN fails too.
            if (!(dot(next - last, mRail.tangent(mRange.at((i - 0.5) / kSteps))) > 0)) return false;
            last = next;
        }
        return true;
    }

    /// With v running outwards. Not `valid()` when the tolerance cannot be met.
    Surface strip(const Side& side) const {
        // Needs a side that has a profile; `sewSides` checks this first.
        const SeamProfile& profile = *side.profile;
        if (!profile.valid() || !fits(side, profile.domain().hi)) return {};
        // Within the fold the parameter is not the distance from the rail, so the lower bound is
        // the x of the first point. With gap 2 and fold radius 1 the parameter starts at 2 - 1.57
        // = 0.43, but x at 1.
        const Interval across{profile.point(profile.domain().lo).x, profile.domain().hi};
        const auto ground = groundUnder(side, across, profile.reach());
        if (!ground) return {};

        // Each line of the ground's control points is raised by the profile, and all are fitted as one curve.
        const Spline lines = asCurve(ground->surface, Direction::V);
        // The curve has six values for each control point along u: a ground point and its normal
        // scaled to `reach`. Dividing the height by `reach` undoes that scale, and as the height
        // is never larger, errors in the fitted normals are not magnified.
        const int count = ground->surface.u.count();
        std::vector<double> under(lines.dim);
        const auto raised = [&](double t, double* values) {
            const Vec2 p = profile.point(t);
            lines.evaluateAll(p.x, 0, under.data());
            for (int i = 0; i < count; ++i)
                (Vec3::load(&under[6 * i]) + p.y / profile.reach() * Vec3::load(&under[6 * i + 3]))
                    .store(values + 3 * i);
            return true;
        };
        // Breaks at the curvature jumps let the spline follow them without piling up spans around
        // them.
        const FitLayout layout{.domain = profile.domain(), .degree = 5, .maxSpans = 128, .breaks = profile.joints()};
        // The ground may use half of the seam's tolerance and this fit a quarter.
        const double tolerance = mSeam.tolerance / 4;
        const auto fit = fitCurve(3 * count, raised, {layout, tolerance});
        // A fit can come back with its error still above the tolerance, so both are tested.
        if (!fit || fit->error > tolerance) return {};
        return asSurface(fit->spline, Direction::V, Surface(ground->surface.u, fit->spline.basis, 3));
    }

    /// Nothing when the sizes make no sense, and null when there is no room for a stitch.
    std::optional<Owned<nk_shell>> stitches(const Side& side, const Side& opposite, bool staggered) const {
        // Both ends are relative to the stitch's middle, so one pair serves all stitches of the
        // side.
        const StitchEnds ends = stitchEnds();
        const double span = distance(ends.from, ends.to), diameter = mSeam.threadDiameter;
        const double pitch = mSeam.stitchLength + mSeam.spacing;
        // Written as a negated whole so that NaN sizes are refused. The length must exceed the
        // diameter because the ends' centres lie one diameter closer together than the stitch is
        // long.
        if (!(mSeam.stitchLength > diameter && span > 0 && mSeam.spacing >= 0 && mSeam.arch >= 0)) return std::nullopt;
        // Bounds the number of stitches before any is made; an infinite or NaN quotient fails as
        // well.
        if (!(length() / pitch < kMostStitches) || !std::isfinite(mSeam.phase) || !fits(side, mSeam.rowDistance))
            return std::nullopt;
        const Thread thread(span, diameter, mSeam.arch);
        if (!thread.valid()) return std::nullopt;

        nk_face* faces = nullptr;
        // Staggering moves the stitches by half a pitch. The ends lie symmetrically about the
        // middle, so the x of one gives the extent of both.
        for (const double middle : middles(pitch, mSeam.phase + (staggered ? 0.5 : 0), std::abs(ends.to.x))) {
            const auto holeAt = [&](Vec2 end) {
                // Lengths along the rail become rail parameters here, counted from the start of
                // the range.
                const double s = mRange.lo + (middle + end.x) / mRail.length();
                // A negative y lies across the rail and takes its hole from the opposite side,
                // with that side's own profile.
                return (end.y < 0 ? opposite : side).hole(s, std::abs(end.y), diameter / 8);
            };
            const SetFoot from = holeAt(ends.from), to = holeAt(ends.to);
            appendRing(faces, nk_face_srf(toRecord(thread.between(from.point, to.point, from.normal + to.normal))));
        }
        return Owned<nk_shell>(nk_sh_face(faces));
    }

private:
    double length() const { return mRange.length() * mRail.length(); }

    /// The side's points and their normals, of length `reach`, over the rail and these distances from it.
    std::optional<SurfaceFit> groundUnder(const Side& side, Interval across, double reach) const {
        // The normal is scaled to `reach` so that one tolerance suits all six values. A foot with
        // no member of the sheet makes the sample fail.
        const auto pointAndNormal = [&](Vec2 at, double* values) {
            const SetFoot foot = side.foot(at.x, at.y);
            foot.point.store(values);
            (reach * foot.normal).store(values + 3);
            return foot.member >= 0;
        };
        const SurfaceFitOptions options{{.domain = mRange, .degree = 5, .spans = 4, .maxSpans = 512},
                                        {.domain = across, .degree = 3, .maxSpans = 16},
                                        mSeam.tolerance / 2};
        auto fit = fitSurface(6, pointAndNormal, options);
        return fit && fit->error <= options.tolerance ? fit : std::nullopt;
    }

    StitchEnds stitchEnds() const {
        // The ends' centres sit half a diameter inside the stitch's length at each end.
        const double row = mSeam.rowDistance, span = mSeam.stitchLength - mSeam.threadDiameter;
        const bool crosses = mPattern == Pattern::Baseball;
        // With a row distance of 4, a baseball stitch has its middle at y = 4 * 0.75 / 2 = 1.5 and
        // a half height of 2.5. It runs from y = 4 to y = -1, a quarter of the row distance past
        // the rail. The other patterns stay on the row.
        const Vec2 middle{0, crosses ? row * (1 - kCrossing) / 2 : row};
        const Vec2 half = crosses ? Vec2{span / 4, -row * (1 + kCrossing) / 2} : Vec2{span / 2, 0};
        const double slant = skLinear::toRadians(mSeam.slant);
        // The slant turns the stitch about its middle, so its length does not change.
        const Vec2 turned = std::cos(slant) * half + std::sin(slant) * Vec2{-half.y, half.x};
        return {middle - turned, middle + turned};
    }

    /// The distances of the stitches from the start of the range. Round a closed rail the pitch gives so as to close.
    std::vector<double> middles(double pitch, double phase, double halfExtent) const {
        const bool closed = mRail.closed() && mRange.length() >= 1;
        // The small addend keeps a whole number of pitches from being rounded down to one less. A
        // length of 10 and a pitch of 3 give three stitches; on a closed rail the pitch then
        // becomes 3.33.
        const double count = closed ? std::round(length() / pitch) : std::floor(length() / pitch + 1e-9);
        if (closed && count > 0) pitch = length() / count;
        // Just the fraction of the phase counts, so 1.25 equals 0.25 and -0.25 equals 0.75. On the
        // open rail of length 10, phase 0 puts the middles at 2, 5 and 8.
        const double first = (length() - (count - 1) * pitch) / 2 + (phase - std::floor(phase)) * pitch;
        std::vector<double> all;
        // On an open rail the phase can leave room for one more stitch before the first, hence the
        // start at -1. With phase 0.5 the candidates are 0.5, 3.5, 6.5 and 9.5.
        for (int i = closed ? 0 : -1; i < count; ++i) {
            const double middle = first + i * pitch;
            // The negative margin shrinks the range, so that the whole stitch with its thread must
            // fit. If that takes 1 at each end, 0.5 and 9.5 are dropped.
            if (closed || Interval{0, length()}.contains(middle, 1e-9 * pitch - halfExtent - mSeam.threadDiameter / 2))
                all.push_back(middle);
        }
        return all;
    }

    const qb_stitch_seam& mSeam;
    Pattern mPattern;
    const Rail& mRail;
    Interval mRange;
};

int sewSides(const qb_stitch_seam& seam, const Sewing& sewing, Pattern pattern, const Side (&sides)[2],
             qb_stitch_results& results, qb_msf_header& state) {
    // Owned until the end, so an early return frees what was made and leaves `results` untouched.
    Owned<nk_surface> strips[2];
    Owned<nk_shell> shells[2];
    for (int k = 0; k < (pattern == Pattern::Deck ? 1 : 2); ++k) {
        if (sides[k].profile) {
            const Surface strip = sewing.strip(sides[k]);
            if (!strip.valid()) return kBadSizes;
            // Taken before the strip is reversed, while v still runs outwards and its maximum is
            // the outer edge.
            state.seamEdges[k] = sideCurve(strip, NK_SIDE_VMAX);
            // On the right of the rail, v running outwards would turn the strip's normal against
            // the surface's, so v is reversed there.
            strips[k].reset(toRecord(sides[k].hand > 0 ? strip : reversed(strip, Direction::V)));
        }
        if (seam.sides[k].parts == qb_stitch_parts::Strip) continue;
        // The second side of a baseball seam is shifted by half a pitch, so that its stitches fall
        // between those of the first.
        auto shell = sewing.stitches(sides[k], sides[1 - k], pattern == Pattern::Baseball && k == 1);
        // An empty optional means bad sizes; a null shell inside it means no stitch fitted, which
        // is still a success.
        if (!shell) return kBadSizes;
        shells[k] = std::move(*shell);
    }
    results = {{strips[0].release(), strips[1].release()}, {shells[0].release(), shells[1].release()}};
    return kSuccess;
}

int sew(const qb_stitch_seam& seam, Pattern pattern, bool otherSide, qb_stitch_results& results, qb_msf_header& state) {
    const auto rail = railOf(seam.rail);
    if (!rail || !(seam.range.length() > 0) || !std::isfinite(seam.range.length())) return kBadRail;
    // More than one turn round a closed rail is cut to exactly one, so that nothing is sewn twice.
    const Interval range = rail->closed() && seam.range.length() > 1 ? Interval{0, 1} : seam.range;
    // With no objects for the second side, both sides lie on the first sheet.
    const bool shared = pattern == Pattern::Deck || seam.sides[1].objects.objects.empty();
    const auto sheetA = sheetOf(seam.sides[0].objects), sheetB = shared ? sheetA : sheetOf(seam.sides[1].objects);
    if (!sheetA || !sheetB) return kBadSides;
    if (!(seam.tolerance > 0) || !std::isfinite(seam.rowDistance)) return kBadSizes;

    const LaidRail laidA(*rail, *sheetA, range), laidB(*rail, *sheetB, range);
    // The sides are opposite in space, whichever way the normals of side B face.
    const double facing = dot(laidA.foot(range.mid()).normal, laidB.foot(range.mid()).normal) < -0.99 ? -1 : 1;
    // `side` gives 1 when the sheet lies to the left. With two sheets the first counts double, so
    // the second decides only when the first gives 0. Side B is expected across the rail, hence
    // the minus, and `facing` translates its left into that of side A.
    const double lean = shared ? laidA.side() : 2 * laidA.side() - facing * laidB.side();
    // An undecided lean of 0 chooses the left, unless `otherSide` asks for the other.
    const double hand = (lean < 0) != otherSide ? -1 : 1;

    // One side with stitches alone takes the strip from both.
    const bool bare =
        seam.sides[0].parts == qb_stitch_parts::StitchesAlone || seam.sides[1].parts == qb_stitch_parts::StitchesAlone;
    const auto profileOf = [&](int k) { return bare ? std::nullopt : std::optional(SeamProfile(seam, seam.sides[k])); };
    // `beside` measures left by each sheet's own normals. If the normals oppose each other, both
    // sides get the same hand and still lie across from each other in space.
    const Side sides[] = {{laidA, hand, profileOf(0)}, {laidB, -facing * hand, profileOf(1)}};
    return sewSides(seam, Sewing(seam, pattern, *rail, range), pattern, sides, results, state);
}

}  // namespace
}  // namespace defn

using namespace defn;

int qb_auto_stitch_french_seam(const qb_stitch_seam& seam, qb_stitch_results* results, qb_msf_header** header) {
    return sew(seam, Pattern::French, false, *results, startAfresh(header));
}

int qb_auto_stitch_baseball_seam(const qb_stitch_seam& seam, qb_stitch_results* results, qb_msf_header** header) {
    return sew(seam, Pattern::Baseball, false, *results, startAfresh(header));
}

int qb_auto_stitch_deck(const qb_stitch_seam& seam, bool otherSide, qb_stitch_results* results,
                        qb_msf_header** header) {
    return sew(seam, Pattern::Deck, otherSide, *results, startAfresh(header));
}

void qb_auto_stitch_french_seam_fit_trim_crvs(const qb_msf_header* header, nk_crvs_list** sideA, nk_crvs_list** sideB) {
    // A side for which no strip was made has no valid edge and gets a null list.
    const auto listOf = [](const Spline& edge) { return edge.valid() ? nk_bld_crvl(toCurve(edge)) : nullptr; };
    *sideA = listOf(header->seamEdges[0]);
    *sideB = listOf(header->seamEdges[1]);
}
