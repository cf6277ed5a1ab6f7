#pragma once

#include "edges/ContactChain.h"

namespace skZRT {

struct HoleEdge {
    ContactChain chain;
    int continuity;
};

/// One smooth sheet over a regular polygon that fills a hole. Each edge has a ribbon, which leaves it with the
/// continuity asked for and runs along both neighbours; the sheet is their mean, weighted by inverse distance.
class HoleSheet {
public:
    /// The edges follow one another. `fullness` scales the ribbons' speed at the middles of the edges.
    static std::optional<HoleSheet> of(std::span<const HoleEdge> edges, double fullness, double tolerance);

    /// Edge i runs from corner i to corner i + 1. The centre is the origin.
    nk::Vec2 corner(std::size_t i) const { return mCorners[i % mCorners.size()]; }
    nk::Vec3 point(nk::Vec2 at) const;
    /// The derivatives along x and y at the centre.
    std::pair<nk::Vec3, nk::Vec3> centreTangents() const;
    /// Bends the inside through `point` at the centre, at right angles to `normal` unless that is zero.
    void passThrough(const nk::Vec3& point, const nk::Vec3& normal);

private:
    nk::Vec3 ribbon(std::size_t i, double along, double across) const;

    std::vector<nk::Vec2> mCorners;
    std::vector<nk::Spline> mEdges;
    /// What each ribbon's first and second derivative across need beyond those that the neighbours give.
    std::vector<nk::Spline> mCorrections;
    int mPower = 2;
    nk::Vec3 mLift, mTiltX, mTiltY;
};

}  // namespace skZRT
