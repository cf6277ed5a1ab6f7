#include <nk/faces.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <nk/stitch.h>

#include <optional>
#include <tuple>

#include "disjoint_sets.h"
#include "edge_image.h"
#include "point_index.h"

namespace nk {
namespace {

struct FreeEdge {
    nk_tedge* edge;
    int face;
    EdgeImage image;
};

struct Match {
    double gap;
    int first, second;
    bool sameWay;
};

/// How far `a` strays from `b`; anything above `limit` once that is certain.
double strayOf(const EdgeImage& a, const EdgeImage& b, double limit) {
    constexpr std::size_t kSamples = 8;
    const std::vector<EdgePoint>& probes = a.probes();
    const std::size_t stride = 1 + (probes.size() - 2) / kSamples;
    double stray = 0;
    for (std::size_t k = stride; k + 1 < probes.size() && stray <= limit; k += stride)
        stray = std::max(stray, distance(probes[k].point, b.closest(probes[k].point, 0.02 * limit).point));
    return stray;
}

class Stitcher {
public:
    Stitcher(std::span<nk_face* const> faces, double tolerance);

    /// Pairs what lies within `reach`, dividing the edges that overlap only in part.
    void sew(double reach) {
        pairEdges(reach);
        if (divideAtJunctions(reach)) pairEdges(reach);
    }

    /// Changes the faces as decided, and returns their sets.
    std::vector<int> finish();

private:
    void addFreeEdge(nk_tedge* edge, int face);
    std::optional<Match> match(int first, int second, double reach) const;
    void pairEdges(double reach);
    std::vector<double> junctionsOn(const FreeEdge& host, const PointIndex& ends, double reach) const;
    bool divideAtJunctions(double reach);
    void orientFaces();
    void collapseShortEdges();

    std::span<nk_face* const> mFaces;
    double mTolerance;
    Atlas mAtlas;
    /// Two faces are opposite when one must be reversed to agree with the other.
    DisjointSets mSets;
    std::vector<FreeEdge> mFree;
    std::vector<std::pair<nk_tedge*, nk_tedge*>> mPairs;
};

Stitcher::Stitcher(std::span<nk_face* const> faces, double tolerance)
    : mFaces(faces), mTolerance(tolerance), mSets(faces.size()) {
    std::unordered_map<const nk_face*, int> numbers;
    for (const nk_face* face : faces) numbers.emplace(face, static_cast<int>(numbers.size()));
    for (int face = 0; face < std::ssize(faces); ++face) {
        for (const nk_boundary* boundary : ring(faces[face]->first)) {
            for (nk_tedge* edge : ring(boundary->first)) {
                if (!edge->partner)
                    addFreeEdge(edge, face);
                else if (const nk_boundary* beyond = edge->partner->boundary; beyond && numbers.contains(beyond->face))
                    mSets.unite(face, numbers[beyond->face]);
            }
        }
    }
}

void Stitcher::addFreeEdge(nk_tedge* edge, int face) {
    const Chart& chart = mAtlas.chartOf(mFaces[face]->surface);
    if (!chart.valid() || (edge->mark == NK_MARK_COLLAPSED && !edge->curve)) return;
    EdgeImage image(chart, SplineChain(edge->pcurve));
    if (image.valid()) mFree.push_back({edge, face, std::move(image)});
}

std::optional<Match> Stitcher::match(int first, int second, double reach) const {
    const EdgeImage& a = mFree[first].image;
    const EdgeImage& b = mFree[second].image;
    // A short edge must be matched more closely than it is long, or it would match either way round.
    const double shorter = std::min(a.length(), b.length());
    const double limit = std::min(reach, 0.45 * shorter);
    if (shorter < 1e-3 * mTolerance) return std::nullopt;
    const double along = std::max(distance(a.start().point, b.start().point), distance(a.end().point, b.end().point));
    const double against = std::max(distance(a.start().point, b.end().point), distance(a.end().point, b.start().point));
    if (std::min(along, against) > limit) return std::nullopt;

    // The ends of a closed edge say nothing of its direction; where a point near its start lies on the other does.
    const EdgePoint early = a.at(a.parameterAt(0.25 * a.length()));
    const EdgePoint foot = b.closest(early.point, 0.02 * limit);
    const bool sameWay = b.lengthAt(foot.t) < 0.5 * b.length();
    // Two edges of one face are a seam if the surface leaves them in between. Otherwise the face is merely thin.
    if (mFree[first].face == mFree[second].face &&
        distance(a.chart().evaluate(lerp(early.uv, foot.uv, 0.5)).point, early.point) <= mTolerance)
        return std::nullopt;

    double gap = std::max(sameWay ? along : against, distance(early.point, foot.point));
    if (gap <= limit) gap = std::max(gap, strayOf(a, b, limit));
    if (gap <= limit) gap = std::max(gap, strayOf(b, a, limit));
    return gap <= limit ? std::optional(Match{gap, first, second, sameWay}) : std::nullopt;
}

void Stitcher::pairEdges(double reach) {
    std::vector<PointIndex::Entry> centres;
    for (const FreeEdge& free : mFree)
        centres.push_back(
            {lerp(free.image.start().point, free.image.end().point, 0.5), static_cast<int>(centres.size())});
    const PointIndex index(centres);

    std::vector<Match> matches;
    for (const PointIndex::Entry& centre : centres) {
        index.forEachIn({centre.point, centre.point}, reach, [&](int other) {
            if (other <= centre.number) return;
            if (const auto found = match(centre.number, other, reach)) matches.push_back(*found);
        });
    }
    std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        return std::tie(a.gap, a.sameWay, a.first, a.second) < std::tie(b.gap, b.sameWay, b.first, b.second);
    });

    for (const Match& found : matches) {
        FreeEdge& a = mFree[found.first];
        FreeEdge& b = mFree[found.second];
        if (a.edge && b.edge && mSets.unite(a.face, b.face, found.sameWay))
            mPairs.emplace_back(std::exchange(a.edge, nullptr), std::exchange(b.edge, nullptr));
    }
    std::erase_if(mFree, [](const FreeEdge& free) { return !free.edge; });
}

// The parameters, ascending, at which an edge that runs along `host` ends.
std::vector<double> Stitcher::junctionsOn(const FreeEdge& host, const PointIndex& ends, double reach) const {
    constexpr double kAlongside = 0.9;
    const EdgeImage& image = host.image;
    std::vector<int> near;
    for (std::size_t k = 1; k < image.probes().size(); ++k) {
        Box box;
        box.add(image.probes()[k - 1].point);
        box.add(image.probes()[k].point);
        ends.forEachIn(box, reach + 0.25 * box.diagonal(), [&](int end) { near.push_back(end); });
    }
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());

    std::vector<double> junctions;
    std::vector<Vec3> taken{image.start().point, image.end().point};
    for (const int number : near) {
        const EdgeImage& guest = mFree[number / 2].image;
        const EdgePoint& end = number % 2 ? guest.end() : guest.start();
        const auto isTaken = [&](const Vec3& point) { return distance(point, end.point) <= mTolerance; };
        if (std::any_of(taken.begin(), taken.end(), isTaken)) continue;
        const EdgePoint foot = image.closest(end.point, 1e-6 * reach);
        const Vec3 heading = guest.atTowards(end.t, guest.domain().mid()).tangent;
        if (distance(foot.point, end.point) > reach || std::abs(dot(heading, foot.tangent)) < kAlongside) continue;
        junctions.push_back(foot.t);
        taken.push_back(foot.point);
    }
    std::sort(junctions.begin(), junctions.end());
    return junctions;
}

bool Stitcher::divideAtJunctions(double reach) {
    std::vector<PointIndex::Entry> entries;
    for (const FreeEdge& free : mFree)
        for (const Vec3& point : {free.image.start().point, free.image.end().point})
            entries.push_back({point, static_cast<int>(entries.size())});
    const PointIndex ends(std::move(entries));

    std::vector<std::pair<nk_tedge*, int>> parts;
    for (FreeEdge& host : mFree) {
        const std::vector<double> junctions = junctionsOn(host, ends, reach);
        if (junctions.empty()) continue;
        for (auto t = junctions.rbegin(); t != junctions.rend(); ++t)
            if (nk_tedge* second = divideEdge(host.edge, *t)) parts.emplace_back(second, host.face);
        parts.emplace_back(std::exchange(host.edge, nullptr), host.face);
    }
    std::erase_if(mFree, [](const FreeEdge& free) { return !free.edge; });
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

void Stitcher::collapseShortEdges() {
    const auto isSewn = [](const nk_tedge* edge) { return edge && edge->partner; };
    for (const FreeEdge& free : mFree) {
        nk_tedge* edge = free.edge;
        const std::vector<nk_tedge*> loop =
            free.image.length() <= mTolerance ? membersOf(edge) : std::vector<nk_tedge*>{};
        const bool isSpeck = std::any_of(loop.begin(), loop.end(), isSewn);
        // Both ends may have been matched a tolerance away, in opposite directions.
        const bool isSliver = free.image.length() <= 2.5 * mTolerance && isSewn(edge->prev) && isSewn(edge->next);
        if (!isSpeck && !isSliver) continue;
        nk_delete(&edge->curve);
        edge->mark = NK_MARK_COLLAPSED;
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
    collapseShortEdges();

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
        stitcher.sew(tolerance / 16);
        report(0.7);
        stitcher.sew(tolerance);
    }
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
