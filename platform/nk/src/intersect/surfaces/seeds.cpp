/*
 * Finds starting points for the solvers by dividing both surfaces until their pieces are nearly
 * flat. `collect` walks down two trees of `Piece` together, drops pairs that are apart, and makes
 * a seed of each pair in which both are flat. A piece keeps its halves once made, because it is
 * usually compared with many partners.
 */
#include "intersect/surfaces/seeds.h"

#include "intersect/BezierNet.h"

namespace nk::ssi {
namespace {

/// The most halvings of one span.
constexpr int kDeepest = 8;

/// A block of spans, or a piece of one, which is divided when first asked.
class Piece {
public:
    Piece(const Surface& surface, std::span<const int> spansU, std::span<const int> spansV)
        : mSurface(&surface), mSpansU(spansU), mSpansV(spansV) {
        // A single span gets its Bézier net at once; a larger block has just a box, which is
        // enough to reject it cheaply.
        if (spansU.size() == 1 && spansV.size() == 1) {
            adopt(BezierNet(surface, spansU[0], spansV[0]));
            return;
        }
        // Spans of degree p from `front` to `back` use the control points `front - p` to `back`:
        // cubic spans 3 to 5 use 0 to 5. With positive weights their box encloses the surface.
        for (int j = spansV.front() - surface.v.degree; j <= spansV.back(); ++j)
            for (int i = spansU.front() - surface.u.degree; i <= spansU.back(); ++i) mBox.add(surface.cv(i, j));
    }
    Piece(BezierNet net, int depth) : mDepth(depth) { adopt(std::move(net)); }

    const Box& box() const { return mBox; }
    /// Null for a block.
    const BezierNet* net() const { return mNet ? &*mNet : nullptr; }
    const Vec3& normal() const { return mNormal; }

    /// Pieces that face each other hide small loops between them, and so are divided further.
    bool isFlat(double tolerance, bool facing) const {
        // A block is never flat, so `collect` divides it until there are nets, which it needs for
        // a seed.
        if (!mNet) return false;
        const double width = std::min(norm(mNet->chord(Direction::U)), norm(mNet->chord(Direction::V)));
        // For a width of 10 the allowed bend is 0.4, or 0.05 between facing pieces. The depth
        // limit ends the division of pieces that never get flat enough.
        return mDepth == kDeepest || mNet->bend() <= std::max(tolerance, (facing ? 0.005 : 0.04) * width);
    }

    std::vector<Piece>& halves() {
        // `collect` holds references into this vector while it recurses, so it must not grow again
        // once filled.
        if (!mHalves.empty()) return mHalves;
        if (mNet) {
            for (BezierNet& half : mNet->halves(mNet->mostBent())) mHalves.emplace_back(std::move(half), mDepth + 1);
        } else if (mSpansU.size() >= mSpansV.size()) {
            mHalves.emplace_back(*mSurface, mSpansU.first(mSpansU.size() / 2), mSpansV);
            mHalves.emplace_back(*mSurface, mSpansU.subspan(mSpansU.size() / 2), mSpansV);
        } else {
            mHalves.emplace_back(*mSurface, mSpansU, mSpansV.first(mSpansV.size() / 2));
            mHalves.emplace_back(*mSurface, mSpansU, mSpansV.subspan(mSpansV.size() / 2));
        }
        return mHalves;
    }

private:
    void adopt(BezierNet net) {
        mBox = net.box();
        mNormal = normalized(cross(net.chord(Direction::U), net.chord(Direction::V)));
        // Moved last, since the box and the normal are read from the net.
        mNet = std::move(net);
    }

    const Surface* mSurface = nullptr;
    std::span<const int> mSpansU, mSpansV;
    std::optional<BezierNet> mNet;
    Box mBox;
    Vec3 mNormal;
    int mDepth = 0;
    std::vector<Piece> mHalves;
};

bool areApart(const Piece& a, const Piece& b, double tolerance) {
    if (!a.box().overlaps(b.box(), tolerance)) return true;
    if (!a.net() || !b.net()) return false;
    const auto apartAlong = [&](const Vec3& axis) {
        const Interval first = a.net()->extentAlong(axis), second = b.net()->extentAlong(axis);
        return first.lo > second.hi + tolerance || second.lo > first.hi + tolerance;
    };
    // Boxes fit slanted pieces loosely; along a piece's own normal it is thin, so many more pairs
    // separate.
    return apartAlong(a.normal()) || apartAlong(b.normal());
}

/// The parameters of the flat piece's point nearest to `target`, roughly.
Vec2 placeOf(const BezierNet& net, const Vec3& target) {
    const auto fraction = [&](Direction d) {
        const double length2 = squaredNorm(net.chord(d));
        // A target a quarter of the chord past the centre gives 0.75. The clamp keeps seeds off
        // the piece's border, and a chord of no length gives the middle.
        return length2 > 0 ? std::clamp(0.5 + dot(target - net.centre(), net.chord(d)) / length2, 0.05, 0.95) : 0.5;
    };
    return net.range().at(fraction(Direction::U), fraction(Direction::V));
}

void collect(Piece& a, Piece& b, double tolerance, std::vector<Seed>& seeds) {
    if (areApart(a, b, tolerance)) return;
    // The absolute value makes opposite normals count as parallel too; 0.98 is an angle of about
    // 11 degrees.
    const double cosine = std::abs(dot(a.normal(), b.normal()));
    const bool flatA = a.isFlat(tolerance, cosine > 0.98), flatB = b.isFlat(tolerance, cosine > 0.98);
    if (flatA && flatB) {
        // The middle of the boxes' overlap, or of the gap between them where they are merely
        // within the tolerance.
        Vec3 common;
        for (int k = 0; k < 3; ++k)
            common[k] = (std::max(a.box().min[k], b.box().min[k]) + std::min(a.box().max[k], b.box().max[k])) / 2;
        seeds.push_back({{placeOf(*a.net(), common), placeOf(*b.net(), common)}, cosine > 0.98});
    } else if (flatB || (!flatA && a.box().diagonal() >= b.box().diagonal())) {
        // The piece that is not yet flat is divided, or the larger one if neither is, which keeps
        // the two similar in size.
        for (Piece& half : a.halves()) collect(half, b, tolerance, seeds);
    } else {
        for (Piece& half : b.halves()) collect(a, half, tolerance, seeds);
    }
}

}  // namespace

std::vector<Seed> seedsOf(const SurfacePair& pair) {
    const Surface &first = pair.surface(0), &second = pair.surface(1);
    // The pieces hold views into these vectors, which therefore have to outlive them.
    const std::vector<int> spans[] = {first.u.nonEmptySpans(), first.v.nonEmptySpans(), second.u.nonEmptySpans(),
                                      second.v.nonEmptySpans()};
    Piece a(first, spans[0], spans[1]), b(second, spans[2], spans[3]);
    std::vector<Seed> seeds;
    collect(a, b, pair.tolerance(), seeds);
    return seeds;
}

}  // namespace nk::ssi
