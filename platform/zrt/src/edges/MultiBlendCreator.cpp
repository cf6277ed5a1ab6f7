/*
 * Fills a closed loop of edges with patches that are all fitted to one common sheet. The contacts
 * are first put in order round the hole, the sheet is built over them, and its polygon is cut into
 * cells, either one for the whole square or one per corner. Patches are then fitted in rounds of
 * tightening distance until their normals agree with the neighbouring surfaces and with each
 * other. The result is filled only by a round that passes, so it stays empty on failure.
 */
#include <zrt/MultiBlendCreator.h>

#include "edges/HoleSheet.h"
#include "tools/Chain.h"
#include "tools/records.h"
#include "tools/sampling.h"

namespace skZRT {

using nk::Vec2;
using nk::Vec3;

namespace {

constexpr int kMostSpans = 64, kRounds = 6;

/// Where two edges disagree in curvature the sheet has no second derivative, and the error in angle is in proportion to
/// the span there, however small the distance. So each round starts from shorter spans at the corners of the hole.
nk::FitLayout layoutFor(int degree, int round, bool cornerAtBothEnds) {
    nk::FitLayout layout{.degree = degree, .maxSpans = kMostSpans};
    // Round 0 asks for no knots. For a corner at the low end alone, round 1 asks for 1/2, 1/4 and
    // 1/8, and round 5 goes on down to 2^-15.
    for (int level = 1; level <= 3 * round; ++level) {
        layout.knots.push_back(std::ldexp(1.0, -level));
        if (cornerAtBothEnds) layout.knots.push_back(1 - std::ldexp(1.0, -level));
    }
    return layout;
}

/// The edges going round from the first; none unless they close one loop.
std::vector<HoleEdge> loopOf(const std::vector<EdgeContacts>& contacts, std::span<const skVom::EdgeData> data,
                             double gap) {
    std::vector<HoleEdge> edges, loop;
    std::vector<std::pair<Vec3, Vec3>> ends;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const std::optional<ContactChain> chain = ContactChain::of(contacts[i], gap);
        if (!chain) return {};
        const int continuity = (i < data.size() ? data[i] : skVom::EdgeData()).continuity;
        // Without a surface under every contact there is no normal to follow, so such an edge is
        // met in position only. Edges beyond the end of `data` take the default continuity.
        edges.push_back({*chain, chain->supported() ? std::clamp(continuity, 0, 2) : 0});
        ends.emplace_back(chain->point(0), chain->point(1));
    }
    const std::vector<std::vector<Link>> sequences = sequencesOf(ends, gap);
    if (sequences.size() != 1) return {};
    for (const Link link : sequences.front()) {
        loop.push_back(std::move(edges[link.piece]));
        if (link.reversed) loop.back().chain.reverse();
    }
    // The links join the edges within the sequence, but its last end must also come back to its
    // first start.
    if (distance(loop.back().chain.point(1), loop.front().chain.point(0)) > gap) return {};
    return loop;
}

/// A quadrilateral of the sheet's polygon, anticlockwise from (0, 0), with the hole's edge along each `nk_side`.
struct Cell {
    Vec2 corners[4];
    const HoleEdge* edges[4];

    Vec2 at(Vec2 uv) const {
        return lerp(lerp(corners[0], corners[1], uv.x), lerp(corners[3], corners[2], uv.x), uv.y);
    }
};

std::vector<Cell> cellsOf(const HoleSheet& sheet, const std::vector<HoleEdge>& loop, bool single) {
    if (single)
        return {{{sheet.corner(0), sheet.corner(1), sheet.corner(2), sheet.corner(3)},
                 {&loop[0], &loop[1], &loop[2], &loop[3]}}};
    const auto middle = [&](std::size_t i) { return lerp(sheet.corner(i), sheet.corner(i + 1), 0.5); };
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const std::size_t before = (i + loop.size() - 1) % loop.size();
        // Each cell has a corner of the hole at (0, 0) and the centre of the sheet at (1, 1). It
        // covers the first half of edge i and the last half of the edge before; its other two
        // sides are seams and have no edge.
        cells.push_back(
            {{sheet.corner(i), middle(i), {}, middle(before)}, {&loop[i], nullptr, nullptr, &loop[before]}});
    }
    return cells;
}

bool isTangentToEdges(const nk::Surface& patch, const Cell& cell, double angle) {
    for (int side = 0; side < 4; ++side) {
        const HoleEdge* edge = cell.edges[side];
        if (!edge || edge->continuity == 0) continue;
        const double level = side == NK_SIDE_UMAX || side == NK_SIDE_VMAX;
        const bool alongU = side == NK_SIDE_VMIN || side == NK_SIDE_VMAX;
        for (const double t : samplesOf(alongU ? patch.u : patch.v, 6)) {
            const Vec2 uv = alongU ? Vec2{t, level} : Vec2{level, t};
            // A cell may cover only half an edge, so the place on the chain is searched for rather
            // than taken from t. The cross product ignores the sense of the normals, which may
            // differ between the chain and the patch.
            const Vec3 normal = edge->chain.normal(edge->chain.closest(patch.point(uv)));
            if (!(norm(cross(normal, patch.normal(uv))) <= angle)) return false;
        }
    }
    return true;
}

bool areSeamsSmooth(std::span<const nk::Surface> patches, double angle) {
    for (std::size_t i = 0; i < patches.size(); ++i) {
        // The side u = 1 of a patch and the side v = 1 of the next both run from the middle of
        // edge i to the centre, so equal t means the same point of the sheet. The last patch is
        // compared with the first.
        const nk::Surface &patch = patches[i], &next = patches[(i + 1) % patches.size()];
        for (const double t : samplesOf(patch.v, 6, 48))
            if (!(angleBetween(patch.normal({1, t}), next.normal({t, 1})) <= angle)) return false;
    }
    return true;
}

/// Nothing when one misses the tolerance that the caller `needs`; the options aim closer.
std::vector<nk::Surface> fitPatches(const HoleSheet& sheet, std::span<const Cell> cells,
                                    const nk::SurfaceFitOptions& options, double needs) {
    std::vector<nk::Surface> patches;
    for (const Cell& cell : cells) {
        auto fit = nk::fitSurface([&](Vec2 uv) { return sheet.point(cell.at(uv)); }, options);
        if (!fit || fit->error > needs) return {};
        patches.push_back(std::move(fit->surface));
    }
    return patches;
}

}  // namespace

bool MultiBlendCreator::run() {
    mResult = {};
    const std::vector<HoleEdge> loop = loopOf(mEdges, mEdgeData, mTolerance);
    if (loop.size() < 3) return false;
    // A shape factor of 0.5 gives a fullness of 1, which leaves the ribbons' speed as the
    // neighbours set it.
    std::optional<HoleSheet> sheet = HoleSheet::of(loop, std::max(2 * mShapeFactor, 0.1), mTolerance);
    if (!sheet) return false;
    if (mStar) sheet->passThrough(nk::toVec(mStar->first), nk::toVec(mStar->second));

    const bool single = mSingleSurface && loop.size() == 4;
    const std::vector<Cell> cells = cellsOf(*sheet, loop, single);
    const auto layout = [&](int degree, int round) {
        // An unset degree becomes 3, and seams of continuity 2 or more need at least 5: a request
        // for 2 then gives 5, while 7 stays 7.
        return layoutFor(std::max(degree > 0 ? degree : 3, mSeamContinuity >= 2 ? 5 : 1), round, single);
    };
    const double angle = 0.9 * skLinear::toRadians(mAngleTolerance);
    // The fitter knows only distances, so they are tightened until the angles follow.
    for (int round = 0; round < kRounds; ++round) {
        // The aim shrinks from half the tolerance to a sixteenth of it in round 1, but a patch is
        // still accepted at half the tolerance.
        const double aim = mTolerance / 2 / std::pow(8, round);
        const auto patches =
            fitPatches(*sheet, cells, {layout(mDegreeU, round), layout(mDegreeV, round), aim}, mTolerance / 2);
        // A miss in distance ends the run. Only a miss in angle leads to another round.
        if (patches.empty()) return false;
        bool smooth = single || mSeamContinuity <= 0 || areSeamsSmooth(patches, angle);
        for (std::size_t i = 0; i < cells.size(); ++i) smooth = smooth && isTangentToEdges(patches[i], cells[i], angle);
        if (!smooth) continue;

        for (const nk::Surface& patch : patches) {
            mResult.surfaces.push_back(handleOf(patch));
            // This is the middle of edge i, where patch i and the next one divide it.
            if (!single) mResult.splitPoints.push_back(toPoint(patch.point({1, 0})));
        }
        const auto [alongX, alongY] = sheet->centreTangents();
        // The centre is reported whether or not a star was given, and read from the sheet rather
        // than from the patches.
        mResult.starPoints = {toPoint(sheet->point({}))};
        mResult.starNormals = {toVector(normalized(cross(alongX, alongY)))};
        return true;
    }
    return false;
}

}  // namespace skZRT
