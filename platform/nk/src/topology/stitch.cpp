#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <nk/stitch.h>

#include <tuple>

#include "edge_match.h"
#include "joined_sets.h"

namespace nk {
namespace {

struct FreeEdge {
    nk_tedge* edge;  ///< Null once it is taken.
    int face;
    EdgeImage image;

    FreeEdge take() { return {std::exchange(edge, nullptr), face, std::move(image)}; }
};

/// Two of the free edges that match.
struct Candidate {
    int first, second;
    Match match;
};

struct Proposal {
    FreeEdge first, second;
    bool sameWay;
};

class Stitcher {
public:
    Stitcher(std::span<nk_face* const> faces, double tolerance);

    /// Proposes the pairs that lie within `distance`, dividing the edges that overlap only in part.
    void sew(double distance) {
        proposePairs(within(distance));
        if (divideAtJunctions(distance)) proposePairs(within(distance));
    }

    /// Sews again after dividing edges at their corners, where another corner or an end lies there too. One edge may
    /// run along several neighbours, or along both sides of a seam.
    void sewAtCorners();

    /// Puts a face that is narrower than the gaps around it between the neighbours that were paired across it.
    void insertSlivers();

    /// Proposes pairs of the edges left over where vertices lay too close together to tell which belongs with which,
    /// and of the two sides of a slit.
    void closeSlits() { proposePairs({mTolerance, kSlack * mTolerance, 0.8}, true); }

    /// Accepts the proposals. Where they disagree on which way a face should turn, the longer edges win.
    void acceptPairs();

    /// Changes the faces as decided, and returns their sets.
    std::vector<int> finish();

private:
    static Reach within(double distance) { return {distance, distance, 0.3}; }
    /// Not a pole, or as good as one.
    bool hasLength(const FreeEdge& free) const { return free.image.length() > 1e-3 * mTolerance; }
    bool boundsSliver(const Candidate& candidate) const;

    bool hasRoomBeside(const FreeEdge& free) const;

    void addFreeEdge(nk_tedge* edge, int face);
    void dropTakenEdges() {
        std::erase_if(mFree, [](const FreeEdge& free) { return !free.edge; });
    }
    std::vector<Candidate> candidates(const Reach& reach) const;
    void proposePairs(const Reach& reach, bool folding = false);
    bool divideAtJunctions(double reach);
    /// Divides each free edge at the ascending parameters that `cutsOn` gives for it. Returns whether there were any.
    bool divideEdges(const std::function<std::vector<double>(const EdgeImage&)>& cutsOn);
    bool insertBetween(std::size_t proposal, FreeEdge& one, FreeEdge& other);
    void orientFaces();
    void collapseSmallGaps();

    std::span<nk_face* const> mFaces;
    double mTolerance;
    Atlas mAtlas;
    /// Two faces are opposite when one must be reversed to agree with the other.
    DisjointSets mSets;
    std::vector<bool> mHasNeighbour;
    std::vector<FreeEdge> mFree;
    std::vector<Proposal> mProposals;
    std::vector<std::pair<nk_tedge*, nk_tedge*>> mPairs;
};

Stitcher::Stitcher(std::span<nk_face* const> faces, double tolerance)
    : mFaces(faces), mTolerance(tolerance), mSets(joinedSets(faces)), mHasNeighbour(faces.size()) {
    for (int face = 0; face < std::ssize(faces); ++face)
        for (const nk_boundary* boundary : ring(faces[face]->first))
            for (nk_tedge* edge : ring(boundary->first))
                if (!edge->partner) addFreeEdge(edge, face);
    mProposals.reserve(mFree.size() / 2);
}

void Stitcher::addFreeEdge(nk_tedge* edge, int face) {
    const Chart& chart = mAtlas.chartOf(mFaces[face]->surface);
    if (!chart.valid()) return;
    EdgeImage image(chart, SplineChain(edge->pcurve));
    if (image.valid()) mFree.push_back({edge, face, std::move(image)});
}

// The closest first.
std::vector<Candidate> Stitcher::candidates(const Reach& reach) const {
    std::vector<PointIndex::Entry> centres;
    for (int number = 0; number < std::ssize(mFree); ++number)
        if (hasLength(mFree[number])) centres.push_back({centreOf(mFree[number].image), number});
    const PointIndex index(centres);

    std::vector<Candidate> found;
    for (const PointIndex::Entry& centre : centres) {
        index.forEachIn({centre.point, centre.point}, reach.atEnds, [&](int other) {
            if (other <= centre.number) return;
            if (const auto fit = match(mFree[centre.number].image, mFree[other].image, reach))
                found.push_back({centre.number, other, *fit});
        });
    }
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.match.gap, a.match.sameWay, a.first, a.second) <
               std::tie(b.match.gap, b.match.sameWay, b.first, b.second);
    });
    return found;
}

// Two edges of one face are a seam if the surface leaves them in between. Otherwise the face is merely thin there.
bool Stitcher::boundsSliver(const Candidate& candidate) const {
    if (mFree[candidate.first].face != mFree[candidate.second].face) return false;
    const Chart& chart = mFree[candidate.first].image.chart();
    const Vec2 between = lerp(candidate.match.firstUv, candidate.match.secondUv, 0.5);
    return distance(chart.evaluate(between).point, chart.evaluate(candidate.match.firstUv).point) <= mTolerance;
}

// The sides of a slit have the face behind them, and those of a sliver only each other.
bool Stitcher::hasRoomBeside(const FreeEdge& free) const {
    const EdgePoint at = free.image.at(free.image.parameterAt(0.5 * free.image.length()));
    const SurfacePoint under = free.image.chart().evaluate(at.uv);
    const Vec3 inwards = cross(at.normal, at.tangent);
    const Vec2 left{dot(under.du, inwards) / squaredNorm(under.du), dot(under.dv, inwards) / squaredNorm(under.dv)};
    const double speed = dot(left.x * under.du + left.y * under.dv, inwards);
    return speed > 0 && TrimRegion(mFaces[free.face]).classify(at.uv + 2 * mTolerance / speed * left) == NK_INSIDE;
}

void Stitcher::proposePairs(const Reach& reach, bool folding) {
    for (const Candidate& candidate : candidates(reach)) {
        FreeEdge& a = mFree[candidate.first];
        FreeEdge& b = mFree[candidate.second];
        if (!a.edge || !b.edge || mSets.contradicts(a.face, b.face, candidate.match.sameWay)) continue;
        // A slit may be folded shut, and so may a short spike of a face that is already sewn on.
        const auto mayFold = [&] {
            return (mHasNeighbour[a.face] && a.image.length() <= 16 * mTolerance) || hasRoomBeside(a);
        };
        if (!boundsSliver(candidate) || (folding && mayFold()))
            mProposals.push_back({a.take(), b.take(), candidate.match.sameWay});
    }
    dropTakenEdges();
}

bool Stitcher::insertBetween(std::size_t proposal, FreeEdge& one, FreeEdge& other) {
    Proposal& across = mProposals[proposal];
    const auto fit = [&](const FreeEdge& a, const FreeEdge& b) {
        return match(a.image, b.image, within(mTolerance)).value_or(Match{kInfinity, false, {}, {}});
    };
    const Match straight[] = {fit(across.first, one), fit(across.second, other)};
    const Match crossed[] = {fit(across.first, other), fit(across.second, one)};
    const bool isCrossed = crossed[0].gap + crossed[1].gap < straight[0].gap + straight[1].gap;
    const Match* chosen = isCrossed ? crossed : straight;
    if (std::isinf(chosen[0].gap + chosen[1].gap)) return false;

    Proposal added{across.second.take(), (isCrossed ? one : other).take(), chosen[1].sameWay};
    across.second = (isCrossed ? other : one).take();
    across.sameWay = chosen[0].sameWay;
    mProposals.push_back(std::move(added));
    return true;
}

void Stitcher::insertSlivers() {
    std::vector<Candidate> slivers = candidates(within(mTolerance));
    std::erase_if(slivers, [&](const Candidate& candidate) { return !boundsSliver(candidate); });
    if (slivers.empty()) return;
    std::vector<PointIndex::Entry> centres;
    for (const Proposal& proposal : mProposals)
        centres.push_back({centreOf(proposal.first.image), static_cast<int>(centres.size())});
    const PointIndex index(std::move(centres));
    for (const Candidate& sliver : slivers) {
        FreeEdge& one = mFree[sliver.first];
        FreeEdge& other = mFree[sliver.second];
        if (!one.edge || !other.edge) continue;
        const Vec3 centre = centreOf(one.image);
        bool inserted = false;
        index.forEachIn({centre, centre}, mTolerance,
                        [&](int proposal) { inserted = inserted || insertBetween(proposal, one, other); });
    }
    dropTakenEdges();
}

void Stitcher::acceptPairs() {
    std::stable_sort(mProposals.begin(), mProposals.end(), [](const Proposal& a, const Proposal& b) {
        return a.first.image.length() > b.first.image.length();
    });
    for (auto& [a, b, sameWay] : mProposals) {
        if (mSets.contradicts(a.face, b.face, sameWay)) {
            mFree.push_back(std::move(a));
            mFree.push_back(std::move(b));
            continue;
        }
        mSets.unite(a.face, b.face, sameWay);
        mPairs.emplace_back(a.edge, b.edge);
        if (a.face != b.face) mHasNeighbour[a.face] = mHasNeighbour[b.face] = true;
    }
    mProposals.clear();
}

bool Stitcher::divideAtJunctions(double reach) {
    std::vector<const EdgeImage*> guests;
    std::vector<PointIndex::Entry> entries;
    for (const FreeEdge& free : mFree) {
        if (!hasLength(free)) continue;
        guests.push_back(&free.image);
        for (const Vec3& end : {free.image.start().point, free.image.end().point})
            entries.push_back({end, static_cast<int>(entries.size())});
    }
    const PointIndex ends(std::move(entries));
    return divideEdges([&](const EdgeImage& host) { return junctionsOn(host, guests, ends, reach, mTolerance); });
}

void Stitcher::sewAtCorners() {
    std::vector<PointIndex::Entry> entries;
    for (const FreeEdge& free : mFree) {
        for (const double t : free.image.corners()) entries.push_back({free.image.at(t).point});
        for (const Vec3& end : {free.image.start().point, free.image.end().point}) entries.push_back({end});
    }
    const PointIndex vertices(std::move(entries));
    const auto sharedCorners = [&](const EdgeImage& image) {
        std::vector<double> corners = image.corners();
        std::erase_if(corners, [&](double t) {
            const Vec3 corner = image.at(t).point;
            int count = 0;
            vertices.forEachIn({corner, corner}, mTolerance, [&](int) { ++count; });
            const double along = image.lengthAt(t);
            return count < 2 || std::min(along, image.length() - along) <= kSlack * mTolerance;
        });
        return corners;
    };
    if (divideEdges(sharedCorners)) sew(mTolerance);
}

bool Stitcher::divideEdges(const std::function<std::vector<double>(const EdgeImage&)>& cutsOn) {
    std::vector<std::pair<nk_tedge*, int>> parts;
    for (FreeEdge& host : mFree) {
        const std::vector<double> junctions = cutsOn(host.image);
        if (junctions.empty()) continue;
        for (auto t = junctions.rbegin(); t != junctions.rend(); ++t)
            if (nk_tedge* second = divideEdge(host.edge, *t)) parts.emplace_back(second, host.face);
        parts.emplace_back(std::exchange(host.edge, nullptr), host.face);
    }
    dropTakenEdges();
    for (const auto& [edge, face] : parts) addFreeEdge(edge, face);
    return !parts.empty();
}

void Stitcher::orientFaces() {
    // Each face casts two votes for its own side, and the first of a set a third.
    std::vector<int> votesAgainst(mFaces.size());
    std::unordered_map<const nk_surface*, int> users;
    for (int face = 0; face < std::ssize(mFaces); ++face) {
        const DisjointSets::Root root = mSets.find(face);
        const int votes = votesAgainst[root.member] == 0 ? 3 : 2;
        votesAgainst[root.member] += root.opposite ? votes : -votes;
        ++users[mFaces[face]->surface];
    }
    for (int face = 0; face < std::ssize(mFaces); ++face) {
        const DisjointSets::Root root = mSets.find(face);
        if (root.opposite == (votesAgainst[root.member] > 0)) continue;
        nk_surface*& surface = mFaces[face]->surface;
        if (--users[surface] > 0) surface = nk_copy(surface);
        reverseFace(mFaces[face]);
    }
}

void Stitcher::collapseSmallGaps() {
    std::unordered_map<const nk_tedge*, const EdgeImage*> unvisited;
    for (const FreeEdge& free : mFree) unvisited.emplace(free.edge, &free.image);
    for (const FreeEdge& free : mFree) {
        std::vector<nk_tedge*> gap;
        Box box;
        bool betweenFaces = false;
        nk_tedge* edge = free.edge;
        while (const auto visit = unvisited.extract(edge)) {
            gap.push_back(edge);
            for (const EdgePoint& probe : visit.mapped()->probes()) box.add(probe.point);
            betweenFaces = betweenFaces || (edge->next && edge->next->partner);
            edge = nextFreeEdge(edge);
        }
        if (edge != free.edge || !betweenFaces || box.diagonal() > kSlack * mTolerance) continue;
        for (nk_tedge* side : gap) {
            nk_delete(&side->curve);
            side->mark = NK_MARK_COLLAPSED;
        }
    }
}

std::vector<int> Stitcher::finish() {
    orientFaces();
    for (const auto& [a, b] : mPairs) {
        a->partner = b;
        b->partner = a;
        if (a->boundary->face == b->boundary->face) a->mark = b->mark = NK_MARK_TWIN;
        if (!a->curve) a->reversed = !b->reversed;
        if (!b->curve) b->reversed = !a->reversed;
    }
    collapseSmallGaps();

    std::vector<int> sets;
    std::unordered_map<int, int> numbers;
    for (int face = 0; face < std::ssize(mFaces); ++face)
        sets.push_back(numbers.try_emplace(mSets.find(face).member, static_cast<int>(numbers.size())).first->second);
    return sets;
}

}  // namespace

std::vector<int> stitch(std::span<nk_face* const> faces, double tolerance,
                        const std::function<void(double)>& progress) {
    const auto report = [&](double fraction) {
        if (progress) progress(fraction);
    };
    report(0);
    Stitcher stitcher(faces, tolerance);
    report(0.3);
    // Close neighbours go first, so that a face narrower than the tolerance is not jumped over.
    if (tolerance > 0) {
        for (const double share : {1.0 / 64, 1.0 / 8, 1.0}) stitcher.sew(share * tolerance);
        stitcher.sewAtCorners();
        stitcher.insertSlivers();
        stitcher.acceptPairs();
        stitcher.closeSlits();
        stitcher.acceptPairs();
    }
    report(0.8);
    std::vector<int> sets = stitcher.finish();
    report(1);
    return sets;
}

}  // namespace nk

int nk_sh_join_face_e(nk_shell* shell, nk_face* face, double vertexGap, double, double edgeGap, int, int, int* error) {
    bool joined = false;
    if (shell && face && !face->shell) {
        nk::unlink(face);
        nk::appendRing(shell->first, face);
        face->shell = shell;
        const std::vector<int> sets = nk::stitch(nk::membersOf(shell->first), std::max(vertexGap, edgeGap));
        joined = std::count(sets.begin(), sets.end(), sets.back()) > 1;
    }
    if (error) *error = !joined;
    return !joined;
}
