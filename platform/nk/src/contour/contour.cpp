/*
 * Cuts a surface with a plane and returns the section as curves in the model or in the surface's
 * parameters; it can also build a flat sheet for a plane. After a quick test on the control
 * points, the surface is flattened and the height over the plane becomes a spline of its own. Its
 * zeros are sought span by span, as lines of constant parameter and as arcs traced into tracks.
 * Pieces from neighbouring spans are then joined, and the lines are divided where other curves
 * meet them. Failure is reported apart from an empty section.
 */
#include <nk/contour.h>

#include "contour/Track.h"
#include "contour/on_surface.h"

#include <nk/build.h>
#include <nk/flatten.h>
#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <nk/tolerances.h>

namespace nk::contour {

namespace {

// The points whose `heightOf` is 0. Heights are true distances because the normal has unit length.
struct Plane {
    Plane(const double* point, const double* across)
        : normal(normalized(Vec3::load(across))), offset(dot(normal, Vec3::load(point))) {}

    // Written so that a normal of NaN fails as well as a zero one.
    bool valid() const { return squaredNorm(normal) > 0 && std::isfinite(offset); }
    double heightOf(const Vec3& point) const { return dot(normal, point) - offset; }

    Vec3 normal;
    double offset;
};

/// Most planes miss most surfaces of a model, which shows on the record without copying it.
bool missesHull(const nk_surface& surface, const Plane& plane, double margin) {
    // These control points are already multiplied by their weights, so their heights would mean
    // nothing; the full search decides instead.
    if (rationalityOf(surface) == NK_PREMULTIPLIED) return false;
    bool above = true;
    bool below = true;
    forEachCv(surface, [&](const double* cv) {
        const double height = plane.heightOf(Vec3::load(cv, surface.dim));
        above = above && height > margin;
        below = below && height < -margin;
    });
    // Control points that all lie beyond the margin on one side keep the surface there too. Points
    // on both sides prove nothing, and the search goes on.
    return above || below;
}

/// The section of one surface by one plane, in the surface's parameters.
class Section {
public:
    Section(const Surface& surface, const Plane& plane, double tolerance)
        : mSurface(surface),
          mDomain(surface.domain()),
          mNormal(plane.normal),
          mTolerance(tolerance),
          mHeights(surface.u, surface.v, 1) {
        const Box box = surface.box();
        // Rounding in a height grows with the coordinates, not just with the size. A box of
        // diagonal 1000 centred 1000 from the origin gives 2e-12, so the contact height is at
        // least 3.2e-11.
        mNoise = 1e-15 * (norm(box.centre()) + box.diagonal());
        mContact = std::max(std::min(0.01 * tolerance, NK_tol_dist), 16 * mNoise);
        for (int j = 0; j < surface.v.count(); ++j)
            for (int i = 0; i < surface.u.count(); ++i)
                *mHeights.coef(i, j) = surface.weight(i, j) * plane.heightOf(surface.cv(i, j));
    }

    // Fills `mLines` and `mTracks`, which `curves` reads, so it must run first and once. False
    // means that some span could not be solved, and the partial result is of no use.
    bool find() {
        const std::vector<int> spansU = mSurface.u.nonEmptySpans();
        for (const int spanV : mSurface.v.nonEmptySpans())
            for (const int spanU : spansU)
                if (!findInSpan(spanU, spanV)) return false;
        mTracks = linked(std::move(mTracks), mDomain);
        // Short tracks go after linking, since a long curve may consist of short bits in many
        // spans.
        std::erase_if(mTracks, [this](const Track& track) { return track.length() <= mTolerance / 2; });
        joinLines();
        return true;
    }

    /// A seam is given on both sides when they are closer than `twinGap`.
    std::vector<Spline> curves(double twinGap) const {
        std::vector<Spline> result;
        // A far side within the tolerance of its twin, yet not within `twinGap`, is left out. With
        // a tolerance of 0.01 and `twinGap` 0, a gap of 0.001 drops the line and one of 0.02 keeps
        // it. Lines without a twin have an infinite gap and stay.
        for (const IsoLine& line : mLines)
            if (const double gap = gapToTwin(line); gap < twinGap || gap > mTolerance) addPieces(line, result);
        for (const Track& track : mTracks) result.push_back(track.spline());
        return result;
    }

private:
    bool findInSpan(int spanU, int spanV) {
        double leastWeight = kInfinity;
        Interval heights{kInfinity, -kInfinity};
        // A span depends on degree + 1 control points in each direction, ending at its own index.
        for (int j = spanV - mSurface.v.degree; j <= spanV; ++j)
            for (int i = spanU - mSurface.u.degree; i <= spanU; ++i) {
                leastWeight = std::min(leastWeight, mSurface.weight(i, j));
                heights = {std::min(heights.lo, *mHeights.coef(i, j)), std::max(heights.hi, *mHeights.coef(i, j))};
            }
        // With positive weights, the weighted height is zero exactly where the height is.
        if (!(leastWeight > 0) || !std::isfinite(heights.length())) return false;
        // The heights are not yet divided by the least weight, so the margin is multiplied by it.
        // A span that the plane misses is a success without zeros.
        if (!heights.contains(0, mContact * leastWeight)) return true;

        // Divided by the least weight, the polynomial is nowhere smaller than the distance from the plane.
        const Rect range{mSurface.u.range(spanU), mSurface.v.range(spanV)};
        ScalarPatch patch{mSurface.u.degree, mSurface.v.degree, bezierPatch(mHeights, spanU, spanV).coefs, range};
        for (double& coef : patch.coefs) coef /= leastWeight;
        // The tolerance as a fraction of the span's size: 0.01 on a diagonal of 10 gives 6.25e-5.
        const double gap = mTolerance / (16 * mSurface.spanBox(spanU, spanV).diagonal());
        ZeroSet zeros;
        if (!findZeros(patch, {mContact, mNoise, gap}, zeros)) return false;
        mLines.insert(mLines.end(), zeros.lines.begin(), zeros.lines.end());
        // The arcs end with this call; the tracks keep points of their own.
        for (const Arc& arc : zeros.arcs) mTracks.emplace_back(arc, mSurface, mNormal, spanU, spanV, mTolerance / 4);
        return true;
    }

    // How far apart two parameters may be and still count as the same: 2e-6 on a domain of length
    // 10.
    double reach(Direction direction) const { return kSameParameter * mDomain[direction].length(); }

    /// Joins the lines of neighbouring spans, and drops those that are points, as at a pole.
    void joinLines() {
        // Sorted by start, a line can extend the joined ones before it but never needs to go in
        // front of them. Ranges 0 to 1 and 1 to 2 become 0 to 2, and an edge found from both of
        // its spans becomes one line.
        std::stable_sort(mLines.begin(), mLines.end(),
                         [](const IsoLine& a, const IsoLine& b) { return a.range.lo < b.range.lo; });
        std::vector<IsoLine> joined;
        for (const IsoLine& line : mLines) {
            const auto before = std::find_if(joined.begin(), joined.end(), [&](const IsoLine& earlier) {
                return earlier.fixed == line.fixed && std::abs(earlier.value - line.value) <= reach(line.fixed) &&
                       earlier.range.hi >= line.range.lo;
            });
            if (before == joined.end())
                joined.push_back(line);
            else
                before->range.hi = std::max(before->range.hi, line.range.hi);
        }
        // Measured after joining, so that short neighbours count together, and on the surface,
        // because a side collapsed to a pole still has its full length in the parameters.
        std::erase_if(joined, [this](const IsoLine& line) {
            const Spline image = restricted(isocurve(mSurface, line.fixed, line.value), line.range);
            return !image.valid() || image.box().diagonal() <= mTolerance / 2;
        });
        mLines = std::move(joined);
    }

    static Vec2 pointOf(const IsoLine& line, double along) {
        return line.fixed == Direction::U ? Vec2{line.value, along} : Vec2{along, line.value};
    }

    /// For a line on the far side of the domain, how far it is on the surface from a line on the near side.
    double gapToTwin(const IsoLine& line) const {
        // The value and the range are compared exactly, so this relies on `joinLines` having
        // merged both sides into the same range.
        const auto twin = std::find_if(mLines.begin(), mLines.end(), [&](const IsoLine& near) {
            return near.fixed == line.fixed && near.value == mDomain[line.fixed].lo && near.range == line.range;
        });
        if (line.value != mDomain[line.fixed].hi || twin == mLines.end()) return kInfinity;
        double gap = 0;
        // Seven samples including both ends, of which the largest distance counts. A closed seam
        // gives about 0, while opposite edges of an open sheet give their distance apart.
        for (int k = 0; k <= 6; ++k) {
            const double along = line.range.at(k / 6.0);
            gap = std::max(gap, distance(mSurface.point(pointOf(line, along)), mSurface.point(pointOf(*twin, along))));
        }
        return gap;
    }

    /// Adds a line, divided where other curves meet it.
    void addPieces(const IsoLine& isoLine, std::vector<Spline>& pieces) const {
        // Crossing lines cut at their constant value, tracks at an end that touches this line.
        const Direction along = other(isoLine.fixed);
        std::vector<double> cuts;
        for (const IsoLine& crossing : mLines)
            if (crossing.fixed == along && crossing.range.contains(isoLine.value, reach(isoLine.fixed)))
                cuts.push_back(crossing.value);
        for (const Track& track : mTracks)
            for (const Vec2 end : {track.start(), track.end()})
                if (std::abs(end[isoLine.fixed] - isoLine.value) <= reach(isoLine.fixed)) cuts.push_back(end[along]);
        // `addUpTo` moves `start` forward, so the cuts must come in ascending order.
        std::sort(cuts.begin(), cuts.end());

        double start = isoLine.range.lo;
        const auto addUpTo = [&](double end) {
            const Vec2 from = pointOf(isoLine, start);
            const Vec2 to = pointOf(isoLine, end);
            // The piece keeps the surface parameter as its own, from `start` to `end`.
            pieces.push_back(line({from.x, from.y, 0}, {to.x, to.y, 0}, {start, end}, 2));
            start = end;
        };
        // The negative margin skips cuts at the ends and repeated ones, which would give pieces of
        // no length. Cuts 0, 0.4, 0.4 and 1 on a line from 0 to 1 leave two pieces.
        for (const double cut : cuts)
            if (Interval{start, isoLine.range.hi}.contains(cut, -reach(along))) addUpTo(cut);
        addUpTo(isoLine.range.hi);
    }

    // Held by reference, so the surface must outlive the section.
    const Surface& mSurface;
    Rect mDomain;
    Vec3 mNormal;
    double mTolerance;
    // The rounding error to expect in a height.
    double mNoise;
    double mContact;
    /// The weight times the height over the plane: a polynomial spline with the section for its zeros.
    Surface mHeights;
    std::vector<IsoLine> mLines;
    std::vector<Track> mTracks;
};

// Also decides on seams: in the parameters both sides of a closed one are given, in the model a
// single curve.
enum class Space { Parameters, Model };

/// False on failure.
bool cut(const nk_surface* record, const Plane& plane, double tolerance, Space space, std::vector<Spline>& curves) {
    if (!hasNodes(record) || !plane.valid()) return false;
    // A plane that misses the surface is a success with no curves.
    if (missesHull(*record, plane, NK_tol_dist)) return true;
    const Surface surface = flatten(record);
    if (!surface.valid()) return false;
    // From here on the working tolerance replaces the caller's, in the search and in the lifting
    // to the model.
    tolerance = workingTolerance(tolerance, surface.box());
    Section section(surface, plane, tolerance);
    if (!section.find()) return false;
    curves = section.curves(space == Space::Parameters ? NK_tol_dist : 0);
    if (space == Space::Model)
        for (Spline& curve : curves) curve = onSurface(curve, surface, tolerance);
    // One invalid curve fails the whole section rather than leaving a gap in it.
    return std::all_of(curves.begin(), curves.end(), [](const Spline& curve) { return curve.valid(); });
}

// Returns null both on failure and for an empty section; `error`, which may be null, tells them
// apart with 1 and 0.
nk_crvs_list* listSection(const nk_surface* surface, const Plane& plane, double tolerance, Space space, int* error) {
    std::vector<Spline> curves;
    const bool succeeded = cut(surface, plane, tolerance, space, curves);
    if (error) *error = !succeeded;
    if (!succeeded || curves.empty()) return nullptr;
    // The owner frees the list if an exception leaves the loop; `release` then hands it to the
    // caller.
    Owned<nk_crvs_list> list(nk_bld_crvl());
    for (const Spline& curve : curves) nk_crvl_app_crv(list.get(), toCurve(curve));
    return list.release();
}

}  // namespace

}  // namespace nk::contour

using namespace nk;

nk_crvs_list* nk_srf_contour(const nk_surface* surface, const double* point, const double* normal, double tolerance,
                             int* error) {
    return contour::listSection(surface, {point, normal}, tolerance, contour::Space::Model, error);
}

// The curves lie in the plane of u and v, with a third coordinate of 0.
nk_crvs_list* nk_srf_contour_2crv(const nk_surface* surface, const double* point, const double* normal,
                                  double tolerance, int* error) {
    return contour::listSection(surface, {point, normal}, tolerance, contour::Space::Parameters, error);
}

// A square sheet around the box's centre, projected onto the plane. Its half side is the box's
// diagonal, so a 3 by 4 by 0 box gives a 10 by 10 sheet, which covers any section of the box with
// room to spare.
nk_surface* nk_srf_ipl(const double* point, const double* normal, const nk_bounds* box) {
    const contour::Plane plane(point, normal);
    if (!box || !plane.valid()) return nullptr;
    const Box bounds{Vec3::load(box->min), Vec3::load(box->max)};
    const Vec3 centre = bounds.centre() - plane.heightOf(bounds.centre()) * plane.normal;
    // A box shrunk to a point would give a sheet without size, so the half side is then 1.
    const Vec3 x = (bounds.diagonal() > NK_tol_dist ? bounds.diagonal() : 1.0) * anyPerpendicular(plane.normal);
    // As long as `x`, since the normal is a unit vector at right angles to it; `x`, `y` and the
    // normal are right-handed.
    const Vec3 y = cross(plane.normal, x);
    return toRecord(extruded(line(centre - x - y, centre + x - y), 2 * y));
}
