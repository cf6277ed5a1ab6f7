/*
 * Skins a surface through a row of sections, with an optional crown between two of them.
 * `setInputCurves` joins the curves of each section to a chain, `run` turns the chains into rows
 * that share one basis in u and skins them across v, and the getters hand out what `run` has
 * stored. The rows are the given curves themselves where the settings and the curves allow it, and
 * otherwise one common fit.
 */
#include <nk/closest.h>
#include <nk/interpolate.h>
#include <nk/reshape.h>
#include <nk/seams.h>
#include <nk/tolerances.h>
#include <zrt/DuctSurfaceCreator.h>

#include <numeric>

#include "sweep/CoupledSections.h"
#include "tools/records.h"
#include "tools/sampling.h"

namespace skZRT {

using nk::Direction;
using nk::Spline;
using nk::Vec3;

// `setInputCurves` fills the chains and empties the rest, which belongs to the last successful
// `run`.
struct DuctSurfaceCreator::Geometry {
    std::vector<Chain> chains;
    std::vector<Spline> trimmed;
    nk::Surface skin;
    std::vector<double> cutsU, stations;
};

namespace {

// Past the end it gives an empty entry, so lists of unequal length can be read side by side.
template <class List>
typename List::value_type entryOf(const List& list, std::size_t index) {
    return index < list.size() ? *std::next(list.begin(), index) : typename List::value_type();
}

/// A curve may run on over a seam of its surface.
Spline imageOf(const Spline& uv, nk::Surface surface, double tolerance) {
    if (!uv.valid() || !surface.valid()) return {};
    // Makes parameters beyond a seam land on the other side instead of outside the surface.
    surface = nk::wrappedAtSeams(std::move(surface));
    const nk::FitLayout layout{.domain = uv.domain(), .degree = 5, .breaks = uv.basis.kinks()};
    const auto fit = nk::fitCurve([&](double t) { return surface.point(uv.point(t).xy()); }, {layout, tolerance});
    // A fit that misses the tolerance comes back as an invalid curve, which makes `setInputCurves`
    // give up.
    return fit && fit->error <= tolerance ? fit->spline : Spline();
}

/// The v of each section, by the mean distance between neighbours, and 1 for the return of a closed skin.
std::vector<double> stationsOf(const CoupledSections& sections, bool closed) {
    constexpr int kSteps = 16;
    std::vector<double> stations{0};
    // `closed` adds one more step, whose modulo leads back to the first section.
    for (std::size_t k = 1; k < sections.size() + closed; ++k) {
        double apart = 0;
        for (int i = 0; i <= kSteps; ++i) {
            const double u = static_cast<double>(i) / kSteps;
            apart += distance(sections.point(k - 1, u), sections.point(k % sections.size(), u)) / (kSteps + 1);
        }
        // Sections that coincide would get the same station, which cannot be interpolated, so
        // `run` fails on the empty list.
        if (!(apart > NK_tol_dist)) return {};
        stations.push_back(stations.back() + apart);
    }
    // Gaps of 1 and 3 give 0, 0.25 and 1. The divisor is the last entry, which is itself divided
    // last, so it holds for all the others.
    for (double& station : stations) station /= stations.back();
    return stations;
}

/// The sections themselves, when they can be skinned as they are.
std::vector<Spline> exactRows(std::vector<Spline> rows, bool mayInsertKnots) {
    if (!std::all_of(rows.begin(), rows.end(), [](const Spline& row) { return row.valid(); })) return {};
    const auto alike = [&](const Spline& row) { return row.basis == rows.front().basis; };
    // Rows with different knots would have to take on each other's, which is not always wanted.
    if (!mayInsertKnots && !std::all_of(rows.begin(), rows.end(), alike)) return {};
    nk::makeCompatible(rows);
    for (const Spline& row : rows)
        for (int i = 0; i < row.count(); ++i)
            if (std::abs(row.weight(i) - rows.front().weight(i)) > 1e-12) return {};
    return rows;
}

/// One fit for all the rows, so that they share their knots without any being inserted.
std::vector<Spline> fittedRows(std::size_t count, const std::function<Vec3(std::size_t, double)>& point,
                               const nk::CurveFitOptions& options, bool mustMeetTolerance) {
    const auto all = [&](double u, double* values) {
        for (std::size_t k = 0; k < count; ++k) point(k, u).store(values + 3 * k);
        return true;
    };
    // The rows are fitted as a single curve with 3 coordinates for each, row k being at 3k to 3k +
    // 2. The knots therefore serve the most demanding row, and the error is that of the whole.
    const auto fit = nk::fitCurve(3 * static_cast<int>(count), all, options);
    if (!fit || (mustMeetTolerance && fit->error > options.tolerance)) return {};
    std::vector<Spline> rows(count, Spline(fit->spline.basis, 3));
    for (std::size_t k = 0; k < count; ++k) {
        rows[k].form = fit->spline.form;
        for (int i = 0; i < rows[k].count(); ++i) rows[k].setCv(i, Vec3::load(fit->spline.coef(i) + 3 * k));
    }
    return rows;
}

/// A basis of `count` functions whose knots are averages of the stations, which then determine it.
nk::Basis basisAcross(std::span<const double> stations, int degree, int count) {
    // Spreads `count` places evenly over the indices of the stations, and not over their values.
    // The limit on `below` lets the last place use the last gap.
    const auto site = [&](int index) {
        const double place = index * (static_cast<double>(stations.size()) - 1) / (count - 1);
        const std::size_t below = std::min(static_cast<std::size_t>(place), stations.size() - 2);
        return std::lerp(stations[below], stations[below + 1], place - static_cast<double>(below));
    };
    std::vector<double> breakpoints(count - degree + 1);
    // Each inner knot is the mean of `degree` neighbouring sites, so that every function has
    // stations under it. For degree 3 and 5 functions on 0, 0.1, 0.3, 0.8, 1 the one inner knot is
    // 0.4.
    for (int k = 1; k < count - degree; ++k)
        for (int i = k; i < k + degree; ++i) breakpoints[k] += site(i) / degree;
    breakpoints.back() = 1;
    return nk::Basis::clamped(degree, breakpoints);
}

/// Through the rows, unless the structure has too few control points for that. A closed skin is at least cubic.
nk::Surface skinThrough(std::vector<Spline> rows, std::span<const double> stations, const Structure& across,
                        bool closed) {
    const int count = static_cast<int>(rows.size());
    const int degree = across.fixedDegree > 0 ? across.fixedDegree : std::min(3, count - 1);
    nk::Surface skin;
    if (closed) {
        // The first row comes again at station 1, which `stationsOf` has added for a closed skin.
        rows.push_back(rows.front());
        skin = nk::skinned(std::move(rows), stations, true);
    } else {
        // All control points of a row form one sample of a curve in many dimensions, so a single
        // fit runs through every column of the net at once.
        const nk::Surface net = nk::fromRows(rows, {});
        // With fewer points than rows the fit can no longer pass through all of them and
        // approximates them.
        const int points = across.fixedSpans > 0 ? std::min(degree + across.fixedSpans, count) : count;
        const Spline curve = nk::fitSamples(basisAcross(stations, std::min(degree, count - 1), points), false, stations,
                                            net.coefs, static_cast<int>(rows.front().coefs.size()));
        if (curve.valid()) skin = nk::asSurface(curve, Direction::V, net);
    }
    if (!skin.valid()) return {};
    const int spans = static_cast<int>(skin.v.nonEmptySpans().size());
    // Too few rows for the wanted degree were fitted with a lower one, and are raised here without
    // a change of shape.
    skin = nk::elevated(skin, Direction::V, degree);
    // Missing spans are added by halving the longest, which keeps the shape too. One span that
    // should become four is cut at 0.5, 0.25 and 0.75.
    for (int added = spans; added < across.fixedSpans; ++added) {
        nk::Interval longest;
        for (const int span : skin.v.nonEmptySpans())
            if (skin.v.range(span).length() > longest.length()) longest = skin.v.range(span);
        skin = nk::refined(skin, Direction::V, std::vector{longest.mid()});
    }
    return skin;
}

Deviation deviationOf(const nk::Surface& skin, const CoupledSections& sections, std::span<const double> stations) {
    Deviation deviation;
    for (std::size_t k = 0; k < sections.size(); ++k) {
        for (const double u : samplesOf(skin.u, 4, 32)) {
            const Vec3 point = sections.point(k, u);
            // The station of the section is where the search on the skin starts, so it has to
            // match the row's place in v.
            deviation.add(point, nk::closestPointNear(skin, point, {u, stations[k]}, skin.domain()).point);
        }
    }
    return deviation;
}

std::vector<double> cutsOf(const CoupledSections& sections, double shortEdge) {
    double length = 0;
    for (std::size_t k = 0; k < sections.size(); ++k) length = std::max(length, sections[k].length());
    std::vector<double> cuts;
    // Both the strip since the last cut and the rest up to the end must exceed `shortEdge`. With
    // length 100 and a short edge of 5, joints at 0.03, 0.5 and 0.97 leave the cut at 0.5 alone.
    for (const double joint : sections.joints())
        if (length * std::min(joint - (cuts.empty() ? 0 : cuts.back()), 1 - joint) > shortEdge) cuts.push_back(joint);
    return cuts;
}

}  // namespace

DuctSurfaceCreator::DuctSurfaceCreator() : mGeometry(std::make_unique<Geometry>()) {}

// Defined here because destroying the pointer needs the complete `Geometry`.
DuctSurfaceCreator::~DuctSurfaceCreator() = default;

// Uses `mFitTolerance` and `mGap` as they are at the time of the call. On a bad curve or chain it
// returns early with no chains stored, and `run` then reports the failure.
void DuctSurfaceCreator::setInputCurves(const Sections& inSpace, const Sections& onSurfaces, const Supports& supports) {
    *mGeometry = {};
    std::vector<Chain> chains;
    for (std::size_t k = 0; k < std::max(inSpace.size(), onSurfaces.size()); ++k) {
        std::vector<Spline> curves;
        for (const SplineHandle& curve : entryOf(inSpace, k)) curves.push_back(valueOf(curve.get()));
        const std::list<SurfaceHandle> surfaces = entryOf(supports, k);
        std::size_t index = 0;
        for (const SplineHandle& curve : entryOf(onSurfaces, k)) {
            // A single support serves all curves of its section; otherwise the n-th curve lies on
            // the n-th support.
            const SurfaceHandle surface = entryOf(surfaces, surfaces.size() == 1 ? 0 : index++);
            curves.push_back(imageOf(valueOf(curve.get()), valueOf(surface.get()), mFitTolerance));
        }
        if (!std::all_of(curves.begin(), curves.end(), [](const Spline& curve) { return curve.valid(); })) return;
        std::optional<Chain> chain = chainOf(curves, mGap);
        if (!chain) return;
        // Each chain follows the one before it, so the direction of the first settles that of all.
        if (k > 0) orientLike(*chain, chains.back(), mGap);
        chains.push_back(std::move(*chain));
    }
    mGeometry->chains = std::move(chains);
}

void DuctSurfaceCreator::getAssembledCurves(std::list<SplineHandle>& curves) const {
    for (const Chain& chain : mGeometry->chains) curves.push_back(handleOf(chain.curve));
}

bool DuctSurfaceCreator::run() {
    const std::size_t count = mGeometry->chains.size();
    // Starts and ends are either both empty, which means whole chains, or given for every chain.
    if (count < (mClosed ? 3u : 2u) || mStarts.size() != mEnds.size() || (!mStarts.empty() && mStarts.size() != count))
        return false;
    if (mAcross.fixedDegree > NK_MAX_DEGREE ||
        !std::isfinite(std::reduce(mStarts.begin(), mStarts.end()) + std::reduce(mEnds.begin(), mEnds.end())))
        return false;
    constexpr nk::Interval kWhole{0, 1};
    std::vector<Section> parts;
    std::vector<Spline> trimmed;
    for (std::size_t k = 0; k < count; ++k) {
        const auto range = mStarts.empty() ? kWhole : nk::Interval{kWhole.clamp(mStarts[k]), kWhole.clamp(mEnds[k])};
        trimmed.push_back(parts.emplace_back(mGeometry->chains[k], range, mNative).spline());
    }
    if (std::none_of(trimmed.begin(), trimmed.end(), [](const Spline& part) { return part.valid(); })) return false;

    // A crown needs exactly two sections, so it never meets a closed skin, which has at least
    // three. The absolute one takes precedence.
    const std::optional<Crown> crown = count != 2 ? std::nullopt : mAbsoluteCrown ? mAbsoluteCrown : mProportionalCrown;
    const bool asGiven = !crown && mAlong.fixedDegree <= 0 && mAlong.mustMeetTolerance();
    std::vector<Spline> rows = asGiven ? exactRows(trimmed, mNative) : std::vector<Spline>();
    for (std::size_t k = 0; k < rows.size(); ++k)
        parts[k] = Section(mGeometry->chains[k], mStarts.empty() ? kWhole : nk::Interval{mStarts[k], mEnds[k]}, true);
    // Coupling would change the parameters of the sections but not those of the exact rows, and
    // the two would no longer agree.
    const CoupledSections sections(std::move(parts), mCouple && rows.empty());
    const std::vector<double> stations = stationsOf(sections, mClosed);
    if (stations.empty()) return false;

    const auto rowPoint = [&](std::size_t row, double u) {
        // With a crown there are three rows: 0 and 2 are the sections 0 and 1, and row 1 lies
        // between them.
        if (!crown || row != 1) return sections.point(crown ? row / 2 : row, u);
        const Vec3 first = sections.point(0, u), second = sections.point(1, u);
        // Upwards is at right angles to both the line between the sections and their mean
        // direction, so swapping the sections turns the crown over.
        const Vec3 up = normalized(cross(sections.tangent(0, u) + sections.tangent(1, u), second - first));
        // Beyond these positions the parabola would overshoot a section.
        return lerp(first, second, std::clamp(crown->position, 0.3, 0.7)) +
               crown->height * (mAbsoluteCrown ? 1 : distance(first, second)) * up;
    };
    nk::FitLayout layout = layoutOf(mAlong, kWhole, 3, sections.breaks());
    layout.periodic = sections.periodic() && layout.maxSpans > layout.degree;
    if (rows.empty()) rows = fittedRows(crown ? 3 : count, rowPoint, {layout, mTolerance}, mAlong.mustMeetTolerance());
    if (rows.empty()) return false;
    // The crown row sits at 0.5 whatever its position, which keeps the sections at 0 and 1, as
    // `deviationOf` expects them.
    nk::Surface skin = skinThrough(std::move(rows), crown ? std::vector{0.0, 0.5, 1.0} : stations, mAcross, mClosed);
    if (!skin.valid()) return false;

    // Stored only after the last check, so a failed run leaves the earlier results as they were.
    mDeviation = deviationOf(skin, sections, stations);
    mGeometry->trimmed = std::move(trimmed);
    mGeometry->skin = std::move(skin);
    mGeometry->cutsU = mSplitAtLinks ? cutsOf(sections, mShortEdge) : std::vector<double>();
    mGeometry->stations = innerFractions(stations);
    return true;
}

void DuctSurfaceCreator::getTrimmedCurves(std::list<SplineHandle>& curves) const {
    // A part without a valid spline of its own is replaced by its whole chain.
    for (std::size_t k = 0; k < mGeometry->trimmed.size(); ++k)
        curves.push_back(handleOf(mGeometry->trimmed[k].valid() ? mGeometry->trimmed[k] : mGeometry->chains[k].curve));
}

void DuctSurfaceCreator::getResults(std::list<SurfaceHandle>& results, bool separate) const {
    results.clear();
    if (!mGeometry->skin.valid()) return;
    // Strips come in the order of u, and the pieces within each in the order of v. The crown row
    // is not among the stations, so the skin is not split there.
    for (const nk::Surface& strip : splitAt(mGeometry->skin, Direction::U, mGeometry->cutsU))
        for (const nk::Surface& piece :
             splitAt(strip, Direction::V, separate ? mGeometry->stations : std::vector<double>()))
            results.push_back(handleOf(piece));
}

}  // namespace skZRT
