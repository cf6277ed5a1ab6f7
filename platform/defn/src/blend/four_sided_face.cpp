/*
 * Turns a face bounded by one loop with four clear corners into a surface of its own. `sidesOf`
 * splits the loop at its corners and matches the four sides to the surface's u and v directions.
 * If they bound a rectangle in the parameters, that part of the surface is cut out directly;
 * otherwise `SquareMap` blends the sides into a map from the unit square, and a new surface is
 * fitted through it. A map that folds over or a fit beyond the tolerance gives no surface.
 */
#include <defn/four_sided_face.h>

#include <nk/fitter.h>
#include <nk/flatten.h>
#include <nk/reshape.h>
#include <nk/ring.h>
#include <nk/tangent_plane.h>

#include <array>
#include <numeric>

using namespace nk;

namespace {

/// The boundary turns by more than this many radians at a corner.
constexpr double kLeastCorner = 0.02;

/// The sides in the order of `nk_side`, running towards higher parameters.
using Sides = std::array<Spline, 4>;

// Measures the angle in space, not between the parameter curves. At a pole a tangent can vanish
// there, so the place counts as a right angle and can serve as a corner.
double turnBetween(const Surface& surface, const Spline& before, const Spline& after) {
    const SurfacePoint p = surface.evaluate(after.startPoint().xy(), 1);
    const Vec3 arriving = firstDerivative(p, before.tangent(before.domain().hi).xy());
    const Vec3 leaving = firstDerivative(p, after.tangent(after.domain().lo).xy());
    const bool atPole = std::min(norm(arriving), norm(leaving)) <= 1e-9 * (norm(p.du) + norm(p.dv));
    return atPole ? kPi / 2 : angleBetween(arriving, leaving);
}

/// The four stretches of a loop between its sharpest corners, in its own order and direction.
std::optional<Sides> stretchesOf(const Surface& surface, std::vector<Spline> loop) {
    const std::size_t count = loop.size();
    if (count < 4) return std::nullopt;
    std::vector<double> turns;
    for (std::size_t i = 0; i < count; ++i)
        turns.push_back(turnBetween(surface, loop[(i + count - 1) % count], loop[i]));
    std::vector<std::size_t> corners(count);
    std::iota(corners.begin(), corners.end(), 0);
    std::stable_sort(corners.begin(), corners.end(), [&](std::size_t a, std::size_t b) { return turns[a] > turns[b]; });
    // The fourth sharpest turn has to exceed 0.02 and a fifth may not exceed 0.2, which leaves
    // four clear corners. Turns of 1.6, 1.5, 1.5, 1.4 and 0.1 pass; with 0.3 as the fifth the
    // choice would be doubtful.
    if (!(turns[corners[3]] > kLeastCorner) || (count > 4 && turns[corners[4]] > 10 * kLeastCorner))
        return std::nullopt;
    corners.resize(4);
    // Back from the order of sharpness to that of the loop.
    std::sort(corners.begin(), corners.end());

    // Each piece gets the share of its side that its length deserves.
    for (Spline& piece : loop) piece.basis.setDomain({0, std::max(piece.box().diagonal(), 1e-9)});
    std::rotate(loop.begin(), loop.begin() + corners[0], loop.end());
    // The first corner comes again after a full round and closes the fourth side. Corners 1, 2, 4,
    // 5 of six pieces, with 7 added, give sides of 1, 2, 1 and 2 pieces.
    corners.push_back(corners[0] + count);
    Sides sides;
    for (int k = 0; k < 4; ++k) {
        sides[k] = joined(std::span(loop).subspan(corners[k] - corners[0], corners[k + 1] - corners[k]));
        if (!sides[k].valid()) return std::nullopt;
        sides[k].basis.setDomain({0, 1});
    }
    return sides;
}

std::optional<Sides> sidesOf(const nk_face& face, const Surface& surface) {
    // A face with holes has more loops and is refused.
    if (ringSize(face.first) != 1) return std::nullopt;
    std::vector<Spline> loop;
    for (const nk_tedge* edge : ring(face.first->first))
        for (Spline& piece : flatten(edge->pcurve)) loop.push_back(std::move(piece));
    std::optional<Sides> sides = stretchesOf(surface, std::move(loop));
    if (!sides) return sides;

    // Scores how well the sides, counted from `first`, run towards higher u, higher v, lower u and
    // lower v. For a unit square run that way the score is 2, while starting one side later gives
    // 0 and two sides later -2.
    const auto fitAsFirst = [&](int first) {
        const auto chord = [&](int k) {
            return (*sides)[(first + k) % 4].endPoint() - (*sides)[(first + k) % 4].startPoint();
        };
        const auto unit = [&](const Vec3& v) {
            // Dividing by the domain's lengths keeps a direction with large parameters from
            // outweighing the other.
            return normalized({v.x / surface.u.domain().length(), v.y / surface.v.domain().length(), 0});
        };
        return unit(chord(0) - chord(2)).x + unit(chord(1) - chord(3)).y;
    };
    const int first = std::max({0, 1, 2, 3}, [&](int a, int b) { return fitAsFirst(a) < fitAsFirst(b); });
    std::rotate(sides->begin(), sides->begin() + first, sides->end());
    // The loop runs these two against the parameters. Reversed, opposite sides run alike, which
    // the blending in `SquareMap` relies on.
    for (const int side : {NK_SIDE_VMAX, NK_SIDE_UMIN}) (*sides)[side] = reversed((*sides)[side]);
    return sides;
}

std::optional<Rect> rectangleOf(const Sides& sides, const Rect& domain) {
    for (int side = 0; side < 4; ++side) {
        const Box box = sides[side].box();
        const Direction fixed = side % 2 ? Direction::U : Direction::V;
        // A side has to hold its fixed parameter to within 1e-8 of the domain.
        if ((box.max - box.min).xy()[fixed] > 1e-8 * domain[fixed].length()) return std::nullopt;
    }
    const Vec2 low = domain.clamp(sides[NK_SIDE_VMIN].startPoint().xy());
    const Vec2 high = domain.clamp(sides[NK_SIDE_VMAX].endPoint().xy());
    return Rect{{low.x, high.x}, {low.y, high.y}};
}

/// A side over [0, 1]. Where it can, it advances evenly in the parameter it runs along, so that the new surface's
/// parameter lines stay close to the old one's and the fit needs few spans.
class Side {
public:
    Side(const Spline& curve, Direction running)
        : mCurve(curve), mRunning(running), mRange{curve.startPoint().xy()[running], curve.endPoint().xy()[running]} {
        constexpr int kSteps = 64;
        // The running parameter has to grow at more than a fifth of its mean speed at each sample.
        // From u = 2 to 6 that means above 0.8; a side that turns back or nearly stops keeps its
        // own parameter.
        for (int i = 0; i <= kSteps; ++i)
            mEven = mEven && curve.evaluate(1.0 * i / kSteps, 1).d1.xy()[running] > 0.2 * std::abs(mRange.length());
    }

    Vec2 at(double fraction) const {
        double t = fraction;
        CurvePoint p = mCurve.evaluate(t, 1);
        // Newton's method for the place where the running parameter has covered `fraction` of its
        // range. The speed checked in the constructor keeps the division sound at the samples.
        for (int iteration = 0; mEven && iteration < 20; ++iteration) {
            const double step = (mRange.at(fraction) - p.point.xy()[mRunning]) / p.d1.xy()[mRunning];
            if (!(std::abs(step) > 1e-12)) break;
            t = std::clamp(t + step, 0.0, 1.0);
            p = mCurve.evaluate(t, 1);
        }
        return p.point.xy();
    }

private:
    // A reference, so the `Sides` must outlive the map.
    const Spline& mCurve;
    Direction mRunning;
    Interval mRange;
    bool mEven = true;
};

/// The Coons map from the unit square into the surface's parameters.
class SquareMap {
public:
    explicit SquareMap(const Sides& sides)
        : mLow(sides[NK_SIDE_VMIN], Direction::U),
          mHigh(sides[NK_SIDE_VMAX], Direction::U),
          mLeft(sides[NK_SIDE_UMIN], Direction::V),
          mRight(sides[NK_SIDE_UMAX], Direction::V),
          mCorners{mLow.at(0), mLow.at(1), mHigh.at(0), mHigh.at(1)} {}

    Vec2 operator()(Vec2 at) const {
        // Each of the two blends already contains the corners, so their bilinear blend is taken
        // off once. At (0, 0) this leaves corner + corner - corner, and along an edge just the
        // side itself.
        return lerp(mLow.at(at.x), mHigh.at(at.x), at.y) + lerp(mLeft.at(at.y), mRight.at(at.y), at.x) -
               lerp(lerp(mCorners[0], mCorners[1], at.x), lerp(mCorners[2], mCorners[3], at.x), at.y);
    }

    /// A deeply notched face makes the map fold over.
    bool folds() const {
        constexpr int kSteps = 12;
        const auto point = [this](int i, int j) { return (*this)({1.0 * i / kSteps, 1.0 * j / kSteps}); };
        for (int j = 0; j < kSteps; ++j)
            for (int i = 0; i < kSteps; ++i)
                if (cross(point(i + 1, j + 1) - point(i, j), point(i, j + 1) - point(i + 1, j)) < 0) return true;
        return false;
    }

private:
    Side mLow, mHigh, mLeft, mRight;
    std::array<Vec2, 4> mCorners;
};

FitLayout layoutOf(int degree, int spans) {
    // At least cubic, and free to grow to 128 spans, or to the number asked for if that is larger.
    return {.degree = std::max(degree, 3), .spans = std::max(spans, 1), .maxSpans = std::max(spans, 128)};
}

}  // namespace

int qb_4sided_face_to_srf(const nk_face* face, int degreeU, int degreeV, int spansU, int spansV, int refine, double aim,
                          double tolerance, nk_surface** result) {
    constexpr int kNotFourSided = -1, kNotFitted = -2;
    if (!result) return kNotFourSided;
    *result = nullptr;
    const Surface surface = flatten(face ? face->surface : nullptr);
    const std::optional<Sides> sides = surface.valid() ? sidesOf(*face, surface) : std::nullopt;
    if (!sides) return kNotFourSided;

    // No fit is needed here, so the degrees, spans and tolerance asked for play no part.
    if (const std::optional<Rect> part = rectangleOf(*sides, surface.domain())) {
        *result = toRecord(restricted(surface, *part));
    } else if (const SquareMap map(*sides); !map.folds()) {
        // The fit samples the old surface through the map, so the new one follows its shape and
        // ends at the face's sides.
        const auto fit = fitSurface([&](Vec2 at) { return surface.point(map(at)); },
                                    {layoutOf(degreeU, spansU), layoutOf(degreeV, spansV), refine ? aim : 0});
        if (fit && fit->error <= tolerance) *result = toRecord(fit->surface);
    }
    return *result ? 0 : kNotFitted;
}
