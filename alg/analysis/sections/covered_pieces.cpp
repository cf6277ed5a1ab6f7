/*
 * Thins out a curve whose splines partly run on top of each other. removeCoveredPieces moves the
 * splines from the curve's ring into a list, asks Cover which parameter ranges of each are bare,
 * puts the bare parts in place of a partly covered piece and links what remains back into the
 * ring. Each piece is judged against the list as it stands at that moment, so a twin that is
 * already gone no longer covers the other.
 */
#include "sections/covered_pieces.h"

#include <nk/closest.h>
#include <nk/flatten.h>
#include <nk/objects.h>
#include <nk/reshape.h>
#include <nk/ring.h>

#include <list>

namespace skVek::analysis {

namespace {

// The order of the members matters: shape is flattened from record, and box is taken from shape.
struct Piece {
    explicit Piece(nk::Owned<nk_spline> spline)
        : record(std::move(spline)), shape(nk::flatten(record.get())), box(shape.box()) {}

    nk::Owned<nk_spline> record;
    nk::Spline shape;
    nk::Box box;
};

/// Compares one piece with the others of its section.
class Cover {
public:
    Cover(const Piece& piece, const std::list<Piece>& pieces, double tolerance) : mShape(piece.shape) {
        // A very short piece is within the tolerance of its neighbours, yet needed to join them.
        constexpr double kCoincident = 1e-6;
        // With a tolerance of 0.01, a piece of diagonal 0.05 gets a reach of 0.01, but one of
        // 0.03, being below 4 * 0.01, gets 1e-6.
        mReach = piece.box.diagonal() > kShort * tolerance ? std::max(tolerance, kCoincident) : kCoincident;
        for (const Piece& other : pieces)
            if (&other != &piece && other.box.overlaps(piece.box, mReach)) mOthers.push_back(&other);
    }

    /// The ranges of the piece that no other runs along, in order.
    std::vector<nk::Interval> bareRanges() const {
        std::vector<nk::Interval> bare;
        // The whole piece is tested first. When there are only two stops, the single stretch is
        // therefore known to be bare and the loop does not test it again.
        if (isCovered(mShape.domain())) return bare;
        const std::vector<double> stops = stopsAlong();
        for (std::size_t i = 1; i < stops.size(); ++i) {
            const nk::Interval stretch{stops[i - 1], stops[i]};
            if (stops.size() > 2 && isCovered(stretch)) continue;
            // Both values come from the same stop, so exact comparison works. Joining neighbours
            // makes a piece without any covered stretch come back as its whole domain, which
            // removeCoveredPieces looks for.
            if (!bare.empty() && bare.back().hi == stretch.lo)
                bare.back().hi = stretch.hi;
            else
                bare.push_back(stretch);
        }
        return bare;
    }

private:
    /// In tolerances.
    static constexpr double kShort = 4;

    bool isCovered(nk::Interval range) const {
        const auto onAnother = [&](double fraction) {
            const nk::Vec3 point = mShape.point(range.at(fraction));
            return std::any_of(mOthers.begin(), mOthers.end(), [&](const Piece* other) {
                return other->box.contains(point, mReach) && closestPoint(other->shape, point).distance <= mReach;
            });
        };
        const double fractions[] = {0.45, 0.2, 0.8, 0.33, 0.62, 0.09, 0.91, 0, 1};
        // The nine sampled points may each lie on a different neighbour, and the first bare one
        // ends the test. Without neighbours nothing is covered.
        return std::all_of(std::begin(fractions), std::end(fractions), onAnother);
    }

    /// The piece's ends and, between them, the places where others end on it. No two are close together.
    std::vector<double> stopsAlong() const {
        std::vector<double> stops{mShape.domain().lo, mShape.domain().hi};
        std::vector<nk::Vec3> places{mShape.startPoint(), mShape.endPoint()};
        const nk::Box box = mShape.box();
        for (const Piece* other : mOthers)
            for (const nk::Vec3& end : {other->shape.startPoint(), other->shape.endPoint()}) {
                const auto isNear = [&](const nk::Vec3& place) { return distance(place, end) <= kShort * mReach; };
                if (!box.contains(end, mReach) || std::any_of(places.begin(), places.end(), isNear)) continue;
                if (const nk::CurveFoot foot = closestPoint(mShape, end); foot.distance <= mReach) {
                    stops.push_back(foot.t);
                    places.push_back(foot.point);
                }
            }
        std::sort(stops.begin(), stops.end());
        return stops;
    }

    const nk::Spline& mShape;
    double mReach;
    std::vector<const Piece*> mOthers;
};

}  // namespace

void removeCoveredPieces(nk_curve& curve, double tolerance) {
    std::list<Piece> pieces;
    while (nk_spline* record = curve.first) {
        nk::removeFromRing(curve.first, record);
        pieces.emplace_back(nk::Owned<nk_spline>(record));
    }
    // Backwards, so that the first of two twins stays.
    for (auto done = pieces.end(); done != pieces.begin();) {
        // Everything from done onwards has been handled. List iterators outlive the inserts and
        // erasures around them, which this loop relies on.
        const auto piece = std::prev(done);
        const std::vector<nk::Interval> bare = Cover(*piece, pieces, tolerance).bareRanges();
        if (bare.size() == 1 && bare.front() == piece->shape.domain()) {
            done = piece;
            continue;
        }
        // Taking the ranges from last to first and inserting each part before the previous one
        // keeps them in parameter order. done ends on the first part, so the parts are not
        // examined again.
        for (auto range = bare.rbegin(); range != bare.rend(); ++range)
            if (nk::Owned<nk_spline> part{nk::toRecord(restricted(piece->shape, *range))})
                done = pieces.emplace(done, std::move(part));
        pieces.erase(piece);
    }
    // release() hands ownership of the record back to the ring.
    for (Piece& piece : pieces) nk::appendRing(curve.first, piece.record.release());
    curve.count = static_cast<int>(pieces.size());
    // The previous current may have been a piece that no longer exists.
    curve.current = curve.first;
    nk_boxdel(&curve);
}

}  // namespace skVek::analysis
