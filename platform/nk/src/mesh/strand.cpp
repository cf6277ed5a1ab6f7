/*
 * Divides an edge into stations that the one or two faces along it can share. The first side's
 * parameters rise while the second side's fall, and the first side leads: the constructor splits
 * the edge at corners, spreads the first side's demands over each smooth part, and finds the
 * facing point on the second side for each cut. Refinement then halves segments that fail on
 * either side. Stations are appended in order along the edge, and divide() can insert more later.
 */
#include "strand.h"

#include "topology/ruler.h"

namespace nk::mesh {
namespace {

/// A face cannot divide its boundary, so that must leave room: a triangle sags up to 4/3 as much as its edges.
constexpr double kBoundaryShare = 0.75;
constexpr int kDeepest = 10;

}  // namespace

Strand::Strand(const EdgeImage& first, const EdgeImage* second, const Criteria& criteria, double tolerance,
               int fewestSegments)
    : mImages{&first, second}, mCriteria(&criteria), mTolerance(tolerance), mBreakpoints{first.domain().lo} {
    for (const Spline& spline : first.pcurve().splines()) {
        const std::vector<double> own = spline.basis.breakpoints();
        // The first breakpoint of a spline is already there as the end of the one before, so it is
        // skipped.
        mBreakpoints.insert(mBreakpoints.end(), own.begin() + 1, own.end());
    }
    const std::vector<std::array<double, 2>> ends = corners();
    const int parts = static_cast<int>(ends.size()) - 1;
    for (int part = 0; part < parts; ++part) {
        Station from, to;
        for (int side = 0; side < sideCount(); ++side) {
            // Each end is evaluated towards the other, so that at a corner it is seen from inside
            // this part.
            from.sides[side] = mImages[side]->atTowards(ends[part][side], ends[part + 1][side]);
            to.sides[side] = mImages[side]->atTowards(ends[part + 1][side], ends[part][side]);
        }
        // Later parts begin at the station that ended the one before, so only the first adds its
        // start.
        if (part == 0) mStations.push_back(from);
        sampleSmoothPart(from, to, (fewestSegments + parts - 1) / parts);
    }
}

Vec3 Strand::positionOf(const Station& station) const {
    return isPaired() ? lerp(station.sides[0].point, station.sides[1].point, 0.5) : station.sides[0].point;
}

EdgePoint Strand::facing(int side, const EdgePoint& point, Interval limits) const {
    const EdgeImage& own = *mImages[side];
    const EdgeImage& other = *mImages[1 - side];
    // The sides run against each other, so the fraction of the length is mirrored: a point at 2 of
    // 10 along one gives a seed at 0.8 of the other.
    const double seed = own.parameterAt(own.length() * (1 - other.lengthAt(point.t) / other.length()));
    return own.closestNear(point.point, accuracy(), seed, limits);
}

Strand::Station Strand::between(const Station& from, const Station& to, double t) const {
    return between(from, to, mImages[0]->at(t));
}

Strand::Station Strand::between(const Station& from, const Station& to, const EdgePoint& first) const {
    Station station;
    station.sides[0] = first;
    if (isPaired()) {
        // Staying clear of both neighbours keeps the order even where one side overshoots the other.
        const Interval open{to.sides[1].t, from.sides[1].t};
        station.sides[1] = facing(1, station.sides[0], {open.at(1e-6), open.at(1 - 1e-6)});
    }
    return station;
}

// The parameters, on both sides, of the ends and of every corner that either side has.
std::vector<std::array<double, 2>> Strand::corners() const {
    const Interval first = mImages[0]->domain();
    const Interval second = isPaired() ? mImages[1]->domain() : Interval{};
    struct Corner {
        std::array<double, 2> t;
        int side;
    };
    std::vector<Corner> found;
    for (int side = 0; side < sideCount(); ++side) {
        for (const double t : mImages[side]->corners()) {
            Corner corner{{t, t}, side};
            if (isPaired()) corner.t[1 - side] = facing(1 - side, mImages[side]->at(t), side ? first : second).t;
            found.push_back(corner);
        }
    }
    std::sort(found.begin(), found.end(), [](const Corner& a, const Corner& b) { return a.t[0] < b.t[0]; });

    const double nearby = 50 * accuracy();
    // A corner must lie further along the first side and, when paired, at a lower parameter of the
    // second, or the stations would not advance on both.
    const auto isClearOf = [&](const std::array<double, 2>& from, const std::array<double, 2>& to) {
        return mImages[0]->lengthAt(to[0]) - mImages[0]->lengthAt(from[0]) > nearby && (!isPaired() || to[1] < from[1]);
    };
    const std::array<double, 2> last{first.hi, second.lo};
    std::vector<std::array<double, 2>> corners{{first.lo, second.hi}};
    for (const Corner& corner : found) {
        if (!isClearOf(corner.t, last)) continue;
        // Corners too close together are merged. A corner's parameter is exact on its own side and
        // only projected on the other, so {5, 3.01} from the first side and {5.001, 3} from the
        // second become {5, 3}. The start of the edge is never moved.
        if (isClearOf(corners.back(), corner.t))
            corners.push_back(corner.t);
        else if (corners.size() > 1)
            corners.back()[corner.side] = corner.t[corner.side];
    }
    corners.push_back(last);
    return corners;
}

double Strand::spansBetween(const EdgePoint& from, const EdgePoint& to) const {
    return std::max(mImages[0]->chart().spansBetween(from.uv, to.uv),
                    positionAmong(mBreakpoints, to.t) - positionAmong(mBreakpoints, from.t));
}

void Strand::sampleSmoothPart(const Station& from, const Station& to, int fewestSegments) {
    const Interval part{from.sides[0].t, to.sides[0].t};
    std::vector<double> parameters{part.lo};
    std::vector<double> demands;
    // This points at the last probe instead of copying it, so whatever advanceTo() is given must
    // outlive the next call.
    const EdgePoint* previous = &from.sides[0];
    const auto advanceTo = [&](const EdgePoint& probe) {
        const double demand = mCriteria->demand(*previous, probe, kBoundaryShare * mTolerance);
        demands.push_back(mCriteria->bounded(demand, mImages[0]->chart().shareBetween(previous->uv, probe.uv),
                                             spansBetween(*previous, probe)));
        parameters.push_back(probe.t);
        previous = &probe;
    };
    const std::vector<EdgePoint>& probes = mImages[0]->probes();
    auto probe =
        std::partition_point(probes.begin(), probes.end(), [&](const EdgePoint& p) { return p.t <= part.at(1e-4); });
    // Probes within a ten-thousandth of either end are left out, as they would make steps of
    // almost no length.
    for (; probe != probes.end() && probe->t < part.at(1 - 1e-4); ++probe) advanceTo(*probe);
    advanceTo(to.sides[0]);

    const std::vector<double> cuts = spread(parameters, demands, fewestSegments);
    if (mStations.size() == 1) mStations.reserve(cuts.size());
    Station start = from;
    for (std::size_t k = 1; k < cuts.size(); ++k) {
        // The last cut takes `to` itself, which keeps its exact parameters and its evaluation from
        // inside this part.
        const Station end = k + 1 < cuts.size() ? between(start, to, cuts[k]) : to;
        refine(start, end, 0);
        start = end;
    }
}

bool Strand::fails(const Station& from, const Station& to, const EdgePoint& middle) const {
    const double gap =
        0.5 * (distance(positionOf(from), from.sides[0].point) + distance(positionOf(to), to.sides[0].point));
    // Paired stations lie halfway between the sides, so part of the tolerance is already spent.
    // With a chord of 1, a gap of 0.3 leaves 0.45, and one of 0.6 leaves the minimum of 0.25.
    const double tolerance = std::max(kBoundaryShare * mCriteria->chord - gap, 0.25 * mCriteria->chord);
    if (mCriteria->chordFails(from.sides[0], middle, to.sides[0], tolerance)) return true;

    const double length = distance(from.sides[0].point, to.sides[0].point);
    // The test above followed the curve; this one looks at each face's surface under the middle of
    // the straight parameter segment between the stations.
    for (int side = 0; side < sideCount(); ++side) {
        const Sample start = sampleOf(from.sides[side]);
        const Sample end = sampleOf(to.sides[side]);
        if (mCriteria->turnsTooFar(start.normal, end.normal, length) ||
            Bulge(start, sampleOf(mImages[side]->chart(), lerp(start.uv, end.uv, 0.5)), end).greatest > tolerance)
            return true;
    }
    return false;
}

void Strand::refine(const Station& from, const Station& to, int depth) {
    const double spans = std::max(spansBetween(from.sides[0], to.sides[0]),
                                  isPaired() ? mImages[1]->chart().spansBetween(from.sides[1].uv, to.sides[1].uv) : 0);
    const bool mayDivide = depth < kDeepest && mStations.size() < kMostDivisions && mCriteria->mayDivide(spans);
    const EdgePoint middle = mayDivide ? mImages[0]->at(0.5 * (from.sides[0].t + to.sides[0].t)) : EdgePoint{};
    if (!mayDivide || !fails(from, to, middle)) {
        mStations.push_back(to);
        return;
    }
    // The point that was measured becomes the station.
    const Station station = between(from, to, middle);
    refine(from, station, depth + 1);
    refine(station, to, depth + 1);
}

// The numbers refer to the stations as they are before the call, so segments that are to be
// divided together must come in one call. Repeated numbers have no further effect.
bool Strand::divide(std::vector<int> segments) {
    std::sort(segments.begin(), segments.end());
    std::vector<Station> stations{mStations.front()};
    for (int segment = 0; segment + 1 < std::ssize(mStations); ++segment) {
        const Station& from = mStations[segment];
        const Station& to = mStations[segment + 1];
        if (std::binary_search(segments.begin(), segments.end(), segment) &&
            distance(from.sides[0].point, to.sides[0].point) > mCriteria->grain)
            stations.push_back(between(from, to, 0.5 * (from.sides[0].t + to.sides[0].t)));
        stations.push_back(to);
    }
    std::swap(mStations, stations);
    // After the swap `stations` holds the old list, so this tells whether any were added.
    return mStations.size() > stations.size();
}

}  // namespace nk::mesh
