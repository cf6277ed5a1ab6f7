/*
 * Finds the curves and isolated points in which two surfaces meet. Both are cut along their
 * creases into smooth sheets, and each pair of sheets with overlapping boxes gets a `Search`; the
 * searches write to one shared `Findings`. Edges, interiors and flat valleys are handled in that
 * order, because later stages use guesses kept by earlier ones and drop seeds near strands already
 * found. A march that fails clears `complete`, after which nothing more is traced and the whole
 * call returns nothing.
 */
#include <nk/intersect_surfaces.h>

#include "intersect/surfaces/Marcher.h"
#include "intersect/surfaces/seeds.h"

#include <nk/SurfaceIntersector.h>
#include <nk/closest.h>
#include <nk/reshape.h>

namespace nk {
namespace {

using namespace ssi;

/// Surfaces that reach through each other by less than this fraction of the tolerance only touch.
constexpr double kShallow = 1e-3;
/// Ends and points within this many tolerances of each other are the same.
constexpr double kSamePlace = 3;
/// Below this fraction of the coordinates, a march would be stopped by rounding.
constexpr double kFinest = 1e-11;

/// The ends of the domain, and between them the knots at which the derivative in this direction jumps.
std::vector<double> creasesOf(const Surface& surface, Direction direction) {
    const Basis &basis = surface.basis(direction), &across = surface.basis(other(direction));
    // Compares the derivatives from both sides of the knot at the Greville points of the other
    // direction, one for each of its basis functions.
    const auto jumpsAt = [&](double knot) {
        for (int i = 0; i < across.count(); ++i) {
            Vec2 uv;
            uv[direction] = knot;
            // Greville points of an unclamped basis can lie outside the domain.
            uv[other(direction)] = across.domain().clamp(across.greville(i));
            const auto derivative = [&](Limit limit) {
                const SurfacePoint p =
                    surface.evaluateSpan(surface.u.findSpan(uv.x, limit), surface.v.findSpan(uv.y, limit), uv, 1);
                return std::pair(direction == Direction::U ? p.du : p.dv, norm(p.du) + norm(p.dv));
            };
            const auto left = derivative(Limit::FromLeft), right = derivative(Limit::FromRight);
            // Measured against the size of the derivatives, so that neither the model's scale nor
            // its parametrisation matters.
            if (distance(left.first, right.first) > 1e-6 * left.second) return true;
        }
        return false;
    };
    std::vector<double> creases{basis.domain().lo};
    for (const double knot : basis.kinks())
        if (jumpsAt(knot)) creases.push_back(knot);
    creases.push_back(basis.domain().hi);
    return creases;
}

/// A piece of a surface without creases, whose seams are boundaries.
struct Sheet {
    explicit Sheet(Surface piece) : surface(std::move(piece)), box(surface.box()), intersector(surface) {
        surface.formU = surface.formV = NK_OPEN;
    }

    // Has to stay the first member: `box` and `intersector` are built from it, after the
    // constructor's argument has been moved away.
    Surface surface;
    Box box;
    SurfaceIntersector intersector;
};

using Sheets = std::vector<std::unique_ptr<Sheet>>;

/// None when the search cannot work on the surface.
Sheets sheetsOf(const Surface& surface) {
    if (!surface.valid()) return {};
    const Surface whole = clamped(surface);
    const std::vector<double> u = creasesOf(whole, Direction::U), v = creasesOf(whole, Direction::V);
    Sheets sheets;
    // Neighbouring creases bound a sheet, so three creases in u and two in v give two sheets.
    for (std::size_t j = 0; j + 1 < v.size(); ++j) {
        for (std::size_t i = 0; i + 1 < u.size(); ++i) {
            sheets.push_back(std::make_unique<Sheet>(restricted(whole, {{u[i], u[i + 1]}, {v[j], v[j + 1]}})));
            // One unusable sheet discards them all, since going on without it would silently lose
            // curves.
            if (!sheets.back()->intersector.valid()) return {};
        }
    }
    return sheets;
}

struct Findings {
    Strands strands;
    std::vector<SurfaceTouch> points;  ///< Some of them lie on strands.
    bool complete = true;
};

/// The search on one pair of sheets. Contacts come first, so that the noise beside them is not taken for crossings.
class Search {
public:
    Search(const Sheet& first, const Sheet& second, double tolerance, Findings& findings)
        : mSheets{&first, &second}, mPair(first.surface, second.surface, tolerance), mFindings(findings) {}

    // Four edges of either surface, each cut with the other surface. The hits stay in `mEdgeHits`
    // as starting points for `followInterior`.
    void followEdges() {
        for (const int surface : {0, 1})
            for (const Direction running : {Direction::U, Direction::V})
                for (const double end : {0.0, 1.0}) followEdge({surface, running}, end);
    }

    void followInterior() {
        const std::vector<Seed> seeds = seedsOf(mPair);
        // Contacts are traced before any crossing is tried, since `followCrossing` asks whether a
        // contact strand runs nearby.
        for (const Seed& seed : seeds)
            if (seed.parallel) followTangency(seed.uv);
        for (const UvPair& uv : mEdgeHits) followCrossing(uv);
        for (const Seed& seed : seeds) followCrossing(seed.uv);
    }

    void followFlatValleys() {
        // These are the guesses at which `followTangency` found no node, so this has to run after
        // `followInterior`.
        for (const UvPair& uv : mWithoutTangency) followFlatValley(uv);
    }

private:
    double tolerance() const { return mPair.tolerance(); }

    /// The surfaces cross beside a valley of this height, on a side where it bends so.
    bool pierces(double height, double bend) const {
        // The height at a distance x across is about height + bend x² / 2. A height of -0.01 with
        // a bend of 2 reaches zero at x = 0.1, so the surfaces cross there; with equal signs they
        // move apart.
        return height * bend < 0 && std::abs(height) > 2 * kShallow * tolerance();
    }

    void followEdge(Edge edge, double end) {
        const Direction fixed = other(edge.running);
        const double value = mPair.surface(edge.surface).domain()[fixed].at(end);
        const Spline curve = isocurve(mPair.surface(edge.surface), fixed, value);
        const Sheet& target = *mSheets[1 - edge.surface];
        if (!curve.box().overlaps(target.box, tolerance())) return;
        const auto placeOf = [&](double t, Vec2 foot) {
            // Both entries start as the foot, and then the one on the edge's own surface is
            // overwritten.
            UvPair uv{foot, foot};
            uv[edge.surface][fixed] = value;
            uv[edge.surface][edge.running] = t;
            return uv;
        };

        const std::vector<SurfaceHit> hits = target.intersector.intersect({&curve, 1}, tolerance());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            mEdgeHits.push_back(placeOf(hits[i].t, hits[i].uv));
            mFindings.points.push_back({hits[i].point, mEdgeHits.back()});
            // The hit after an overlap's start is taken as its end, so a start that comes last has
            // no stretch to follow.
            if (hits[i].kind != NK_OVERLAP_START || i + 1 == hits.size()) continue;
            // The stretch may pass seams and poles of the other surface, and needs a seed between each two.
            const SurfaceProjector projector(target.surface);
            const Marcher marcher(
                mPair, mFindings.strands,
                [&](const UvPair& guess, const Gate* gate) { return mPair.alongEdge(edge, guess, gate); }, true);
            for (int sample = 0; sample < 16; ++sample) {
                // Samples lie at 1/32, 3/32, up to 31/32 of the stretch, and so never on its ends.
                const double t = Interval{hits[i].t, hits[i + 1].t}.at((sample + 0.5) / 16);
                // The foot is looked up anew for each sample, because `alongEdge` only refines the
                // one it is given. Samples on a strand that is already traced are dropped by
                // `follow`.
                follow(marcher, mPair.alongEdge(edge, placeOf(t, projector.closest(curve.point(t)).uv), nullptr));
            }
        }
    }

    void followTangency(const UvPair& guess) {
        const Marcher marcher(
            mPair, mFindings.strands, [this](const UvPair& uv, const Gate* gate) { return mPair.tangency(uv, gate); },
            true);
        const std::optional<Node> node = mPair.tangency(guess, nullptr);
        // Kept for `followFlatValleys`, as a floor without curvature gives `tangency` nothing to
        // solve with.
        if (!node) mWithoutTangency.push_back(guess);
        if (!node || !marcher.admits(*node)) return;
        const RelativeShape shape = mPair.shapeAt(node->uv);
        // A valley that is pierced has crossings on both sides, which are left to
        // `followCrossing`.
        if (pierces(shape.height, shape.bendAcross)) return;
        // A cylinder lying on a plane has ratio 0 and touches along a line; a sphere has ratio 1
        // and touches at a point. A clearly negative ratio is a saddle, from which neither a
        // strand nor a point is made here.
        const double ratio = shape.bendAlong / shape.bendAcross;
        if (std::abs(ratio) <= kLevelValley && norm(shape.slope) * mPair.size() <= tolerance())
            follow(marcher, node);
        else if (ratio > kLevelValley)
            mFindings.points.push_back({node->point[0], node->uv});
    }

    void followFlatValley(const UvPair& guess) {
        const std::optional<UvPair> place = mPair.levelPlace(guess);
        if (!place) return;
        const RelativeShape rough = mPair.shapeAt(*place);
        const Vec3 point = mPair.surface(0).point(place->front());
        // Twice the tolerance, as this is only a rough place on the floor; `admits` judges the
        // refined middle later.
        if (std::abs(rough.height) > 2 * tolerance() || norm(rough.slope) * mPair.size() > 2 * tolerance()) return;
        const std::optional<FlatValley> valley = mPair.flatValley(*place, {point, rough.along});
        const auto middleOf = [this](const UvPair& uv, const Gate* gate) {
            // The gate is dereferenced without a test, so unlike the other solvers this one needs
            // a gate on each call.
            const std::optional<FlatValley> next = mPair.flatValley(uv, *gate);
            return next ? std::optional(next->middle) : std::nullopt;
        };
        const Marcher marcher(mPair, mFindings.strands, middleOf, true);
        if (!valley || !marcher.admits(valley->middle)) return;
        const Node& middle = valley->middle;
        const RelativeShape floor = mPair.shapeAt(middle.uv);
        // Points anywhere on the floor belong to the same contact, so the whole width counts as
        // near.
        if (mFindings.strands.passNear(middle.point[0], valley->width)) return;
        // The floor is too flat for its own bend to have a reliable sign, so those of the two
        // banks are used.
        for (const RelativeShape& bank : valley->banks)
            if (pierces(floor.height, bank.bendAcross)) return;
        // Banks that curve along the valley as well enclose a spot and not a line. With 2 across
        // and 0.3 along, the ratio is 0.15 and a single point is recorded.
        if (std::abs(valley->banks[0].bendAlong) > 0.1 * std::abs(valley->banks[0].bendAcross))
            return mFindings.points.push_back({middle.point[0], middle.uv});
        follow(marcher, middle);
        // An edge that crosses the valley touches anywhere on its floor.
        std::erase_if(mFindings.points, [&](const SurfaceTouch& touch) {
            return mFindings.strands.touchNear(touch.point, valley->width);
        });
    }

    void followCrossing(const UvPair& guess) {
        const std::optional<Node> node = mPair.crossing(guess, nullptr);
        if (!node) return;
        const RelativeShape shape = mPair.shapeAt(node->uv);
        // Nearly parallel surfaces may only seem to cross. A slope of 0.02 with a bend of 4 gives
        // a depth of 5e-5 and a width of 0.01, the distance at which they cross back. At a
        // tolerance of 0.01 that is too deep for a mere touch, but is still dropped when a contact
        // strand runs within that width.
        if (norm(shape.slope) < 0.1) {
            if (shape.depth() <= kShallow * tolerance()) return;
            const double width = 2 * norm(shape.slope) / std::abs(shape.bendAcross);
            if (shape.depth() <= tolerance() && mFindings.strands.touchNear(node->point[0], width)) return;
        }
        follow(Marcher(
                   mPair, mFindings.strands,
                   [this](const UvPair& uv, const Gate* gate) { return mPair.crossing(uv, gate); }, false),
               node);
    }

    void follow(const Marcher& marcher, const std::optional<Node>& seed) {
        if (!mFindings.complete || !seed || !marcher.admits(*seed)) return;
        // Many seeds lead to the same curve; the first one traces it and the rest end here.
        if (mFindings.strands.passNear(seed->point[0], tolerance())) return;
        const std::optional<std::vector<Node>> nodes = marcher.trace(*seed);
        // An empty result means that the march failed, and this stops all searches, as they share
        // the findings.
        mFindings.complete = nodes.has_value();
        if (!nodes) return;
        if (nodes->size() > 1) {
            Strand strand(*nodes, marcher.isContact());
            if (strand.curve().domain().length() > tolerance()) return mFindings.strands.add(std::move(strand));
        }
        // Reached when the trace has a single node or its strand is no longer than the tolerance;
        // the seed then counts as a point.
        mFindings.points.push_back({seed->point[0], nodes->front().uv});
    }

    std::array<const Sheet*, 2> mSheets;
    SurfacePair mPair;
    Findings& mFindings;
    std::vector<UvPair> mEdgeHits, mWithoutTangency;
};

std::vector<SurfaceTouch> isolatedPoints(const Findings& findings, double reach) {
    std::vector<SurfaceTouch> points;
    for (const SurfaceTouch& touch : findings.points) {
        const auto isSame = [&](const SurfaceTouch& kept) { return distance(kept.point, touch.point) <= reach; };
        // The first of several close points is kept. Points on strands are dropped only now,
        // because edge hits are recorded before the strands through them exist.
        if (std::none_of(points.begin(), points.end(), isSame) && !findings.strands.passNear(touch.point, reach))
            points.push_back(touch);
    }
    return points;
}

}  // namespace

std::optional<SurfaceIntersection> intersect(const Surface& first, const Surface& second, double tolerance) {
    // The negated comparison turns away NaN along with zero and negative values.
    if (!(tolerance > 0) || !std::isfinite(tolerance)) return std::nullopt;
    const Sheets firstSheets = sheetsOf(first), secondSheets = sheetsOf(second);
    if (firstSheets.empty() || secondSheets.empty()) return std::nullopt;
    // With coordinates of 1e6 the tolerance becomes at least 1e-5. It is raised before the
    // searches are made, because they copy it.
    for (const Box& box : {first.box(), second.box()})
        tolerance = std::max(tolerance, kFinest * std::max(norm(box.min), norm(box.max)));

    Findings findings;
    std::vector<Search> searches;
    for (const auto& a : firstSheets)
        for (const auto& b : secondSheets)
            if (a->box.overlaps(b->box, tolerance)) searches.emplace_back(*a, *b, tolerance, findings);
    // Each stage runs over all pairs of sheets before the next begins, so that a contact found on
    // one pair is known when crossings are sought on its neighbours.
    for (Search& search : searches) search.followEdges();
    for (Search& search : searches) search.followInterior();
    for (Search& search : searches) search.followFlatValleys();
    if (!findings.complete) return std::nullopt;
    const double reach = kSamePlace * tolerance;
    return SurfaceIntersection{findings.strands.branches(reach), isolatedPoints(findings, reach)};
}

}  // namespace nk
